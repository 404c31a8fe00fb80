// The bytes of a game log, from a file or from memory, inflated as they
// are read when they are gzip-compressed (with ISA-L's igzip, which
// inflates a stream here about three times as fast as zlib). The readers
// see a window of unread bytes that they consume; a file never has to fit
// in memory.
#ifndef REPLAY_LOGINPUT_H
#define REPLAY_LOGINPUT_H

#include <cstddef>
#include <cstdio>
#include <isa-l/igzip_lib.h>

// Bytes held in the window at the most; the longest record of any format
// (a text line) must fit, or it is cut.
#define LOG_WINDOW (1 << 20)
// Compressed bytes read at a time.
#define LOG_PACKED (1 << 16)

struct LogInput {
  // The source: a file, or memory.
  FILE* file;
  const unsigned char* memory;
  size_t memory_size;
  size_t memory_read;
  // gzip: the inflater and the compressed bytes it works on.
  bool gzip;
  inflate_state stream;
  unsigned char packed[LOG_PACKED];
  // The window: the unread bytes are data[0 .. length). For an
  // uncompressed log in memory it points into that memory; otherwise into
  // buffer.
  unsigned char buffer[LOG_WINDOW];
  const unsigned char* data;
  size_t length;
  // Offset in the (inflated) log of data[0].
  long long offset;
  bool at_end;  // the source is used up
  bool failed;  // the source could not be read (or inflated)
  // The log ends inside a record, or its compressed stream before its end.
  bool cut;
  // Where a fault ended the reading, -1 for none: in the compressed file
  // for damaged compressed data (packed_read: compressed bytes read by
  // then), in the (inflated) log for a damaged record.
  long long damaged_at;
  long long packed_read;
  // The compressed data inflated, but its checksum at the end does not
  // match: the damage is somewhere before damaged_at.
  bool checksum_failed;
  // What the fault that ended the reading is ("" before one), for the
  // report: the inflater's error, a record of an unknown kind, ...
  char damage[120];
  // Records skipped (or read in part) as malformed, and the offset in the
  // log of the first one (-1 before one).
  int malformed;
  long long first_malformed_at;
  bool quiet;  // faults are not reported (a pass before the replay)
};

// What an error of ISA-L's inflater (ISAL_INVALID_SYMBOL, ...) means.
const char* InflateErrorText(int result);

// Opens the file; false when it cannot be opened (errno tells why). A file
// that begins with gzip's magic bytes is inflated.
bool OpenLogInput(LogInput* in, const char* path);
// The log as bytes in memory, which must outlive the input.
void OpenLogMemory(LogInput* in, const void* bytes, size_t size);
void CloseLogInput(LogInput* in);

// Makes at least n bytes readable in the window, fewer only at the end of
// the log; returns how many are readable. n is at most LOG_WINDOW.
size_t RefillLog(LogInput* in, size_t n);
inline size_t FillLog(LogInput* in, size_t n) {
  return in->length >= n || in->at_end ? in->length : RefillLog(in, n);
}
// Moves past n readable bytes.
inline void ConsumeLog(LogInput* in, size_t n) {
  if (n > in->length) n = in->length;
  in->data += n;
  in->length -= n;
  in->offset += (long long)n;
}

// The next line of a text log, copied into line (capacity size) without
// its line end and ended with a zero byte; *length is its length (a line
// may hold zero bytes). A line longer than the capacity is cut and the
// rest of it skipped, and *cut is set. FALSE at the end of the log.
bool NextLogLine(LogInput* in, char* line, size_t size, size_t* length, bool* cut);

#endif
