/*
 * Reads a game log from a file or from caller-owned memory into a window of unread bytes,
 * inflating gzip input with ISA-L as it goes. Opening resets the LogInput and checks the first two
 * bytes for gzip's magic. RefillLog tops the window up by moving unread bytes to the front of
 * buffer and drawing on fread or Inflate, which pulls compressed blocks through MorePacked.
 * NextLogLine splits text lines on top of FillLog and ConsumeLog. Faults end the reading and stay
 * in the LogInput's flags rather than being returned.
 */
#include "replay/loginput.h"

#include <cstdio>
#include <cstring>

static const unsigned char kGzipMagic[2] = {0x1f, 0x8b};

static bool IsGzip(const unsigned char* bytes, size_t size) {
  return size >= 2 && bytes[0] == kGzipMagic[0] && bytes[1] == kGzipMagic[1];
}

const char* InflateErrorText(int result) {
  switch (result) {
    case ISAL_INVALID_BLOCK: return "the inflater found an invalid deflate block";
    case ISAL_INVALID_SYMBOL: return "the inflater found an invalid deflate symbol";
    case ISAL_INVALID_LOOKBACK: return "the inflater found a distance back beyond the data";
    case ISAL_INVALID_WRAPPER: return "the inflater found an invalid gzip header";
    case ISAL_UNSUPPORTED_METHOD: return "the gzip header names a method other than deflate";
    case ISAL_INCORRECT_CHECKSUM: return "the stream's checksum does not match what was inflated";
    default: return "the inflater failed";
  }
}

// Clears every field but the inflater's state and the two arrays, and points data back at buffer.
static void Reset(LogInput* in) {
  in->file = nullptr;
  in->memory = nullptr;
  in->memory_size = in->memory_read = 0;
  in->gzip = false;
  in->data = in->buffer;
  in->length = 0;
  in->offset = 0;
  in->at_end = in->failed = in->cut = in->checksum_failed = in->quiet = false;
  in->damaged_at = -1;
  in->packed_read = 0;
  in->damage[0] = '\0';
  in->malformed = 0;
  in->first_malformed_at = -1;
}

// Starts inflating a gzip stream (its header and trailer checked).
static void StartInflating(LogInput* in) {
  in->gzip = true;
  isal_inflate_init(&in->stream);
  in->stream.crc_flag = ISAL_GZIP;
}

bool OpenLogInput(LogInput* in, const char* path) {
  Reset(in);
  in->file = fopen(path, "rb");
  if (in->file == nullptr) return false;
  setvbuf(in->file, nullptr, _IONBF, 0);
  size_t n = fread(in->packed, 1, sizeof in->packed, in->file);
  if (ferror(in->file)) in->failed = true;
  if (IsGzip(in->packed, n)) {
    StartInflating(in);
    in->packed_read = (long long)n;
    in->stream.next_in = in->packed;
    in->stream.avail_in = (uint32_t)n;
  } else {
    memcpy(in->buffer, in->packed, n);
    in->length = n;
  }
  return true;
}

void OpenLogMemory(LogInput* in, const void* bytes, size_t size) {
  Reset(in);
  in->memory = static_cast<const unsigned char*>(bytes);
  in->memory_size = size;
  if (IsGzip(in->memory, size)) {
    // Handed over in pieces: the inflater's counts are 32 bits.
    in->memory_read = 0;
    StartInflating(in);
  } else {
    // The window is the caller's memory itself and at_end is set, so RefillLog returns at once and
    // never copies it into buffer, which holds only LOG_WINDOW bytes.
    in->data = in->memory;
    in->length = size;
    in->memory_read = size;
    in->at_end = true;
  }
}

void CloseLogInput(LogInput* in) {
  if (in->file != nullptr) fclose(in->file);
  Reset(in);
}

// More compressed bytes for the inflater; false when there are none.
static bool MorePacked(LogInput* in) {
  if (in->memory != nullptr) {
    size_t left = in->memory_size - in->memory_read;
    if (left == 0) return false;
    // Pieces of at most LOG_PACKED: 150000 bytes go to the inflater as 65536, 65536 and 18928.
    size_t n = left < (size_t)LOG_PACKED ? left : (size_t)LOG_PACKED;
    in->stream.next_in = const_cast<unsigned char*>(in->memory + in->memory_read);
    in->stream.avail_in = (uint32_t)n;
    in->memory_read += n;
    in->packed_read += (long long)n;
    return true;
  }
  size_t n = fread(in->packed, 1, sizeof in->packed, in->file);
  if (ferror(in->file)) in->failed = true;
  if (n == 0) return false;
  in->packed_read += (long long)n;
  in->stream.next_in = in->packed;
  in->stream.avail_in = (uint32_t)n;
  return true;
}

// Inflates into [to, to + room); returns the bytes made.
static size_t Inflate(LogInput* in, unsigned char* to, size_t room) {
  in->stream.next_out = to;
  in->stream.avail_out = (uint32_t)room;
  while (in->stream.avail_out > 0) {
    // The next member needs a reset state; the pointers are saved around the reset so the pending
    // compressed bytes and the free room survive it.
    if (in->stream.block_state == ISAL_BLOCK_FINISH) {
      // Another gzip member may follow, as in a concatenated file.
      if (in->stream.avail_in == 0 && !MorePacked(in)) {
        in->at_end = true;
        break;
      }
      unsigned char* next_in = in->stream.next_in;
      uint32_t avail_in = in->stream.avail_in;
      unsigned char* next_out = in->stream.next_out;
      uint32_t avail_out = in->stream.avail_out;
      isal_inflate_reset(&in->stream);
      in->stream.crc_flag = ISAL_GZIP;
      in->stream.next_in = next_in;
      in->stream.avail_in = avail_in;
      in->stream.next_out = next_out;
      in->stream.avail_out = avail_out;
    }
    if (in->stream.avail_in == 0 && !MorePacked(in)) {
      // A stream cut short: what was inflated stands.
      in->at_end = in->cut = true;
      break;
    }
    int result = isal_inflate(&in->stream);
    if (result != ISAL_DECOMP_OK) {
      // Damaged compressed data: what came before it stands.
      in->failed = in->at_end = true;
      in->checksum_failed = result == ISAL_INCORRECT_CHECKSUM;
      // Offset in the compressed input of the first byte not yet consumed: after 131072 bytes read
      // with 1000 still pending, 130072.
      in->damaged_at = in->packed_read - (long long)in->stream.avail_in;
      snprintf(in->damage, sizeof in->damage, "%s", InflateErrorText(result));
      break;
    }
  }
  return room - in->stream.avail_out;
}

size_t RefillLog(LogInput* in, size_t n) {
  if (n > LOG_WINDOW) n = LOG_WINDOW;
  if (in->length >= n || in->at_end) return in->length;
  // The unread bytes move to the front of buffer so the free room after them is one run of
  // LOG_WINDOW minus length bytes.
  if (in->data != in->buffer) {
    memmove(in->buffer, in->data, in->length);
    in->data = in->buffer;
  }
  while (in->length < n && !in->at_end) {
    unsigned char* to = in->buffer + in->length;
    size_t room = LOG_WINDOW - in->length;
    size_t made;
    if (in->gzip) {
      made = Inflate(in, to, room);
    } else {
      made = fread(to, 1, room, in->file);
      // A short read does not end the input, only a read of zero bytes; ferror then tells an error
      // from the file's end.
      if (made == 0) {
        if (ferror(in->file)) in->failed = true;
        in->at_end = true;
      }
    }
    in->length += made;
  }
  return in->length;
}

bool NextLogLine(LogInput* in, char* line, size_t size, size_t* length, bool* cut) {
  *cut = false;
  *length = 0;
  if (FillLog(in, 1) == 0) return false;
  size_t kept = 0;
  for (;;) {
    const unsigned char* end = static_cast<const unsigned char*>(memchr(in->data, '\n', in->length));
    size_t piece = end != nullptr ? (size_t)(end - in->data) : in->length;
    // While nothing is kept and the window has room, a line without its newline waits for more
    // bytes, so a line is split across fills only when it is longer than LOG_WINDOW.
    if (end == nullptr && !in->at_end && in->length < LOG_WINDOW && kept == 0) {
      // The line goes on past the window: read more first.
      FillLog(in, in->length + 1);
      continue;
    }
    size_t take = piece;
    if (kept + take > size - 1) {
      take = size - 1 - kept;
      *cut = true;
    }
    memcpy(line + kept, in->data, take);
    kept += take;
    // The whole piece is consumed even when only part was copied, which skips the rest of a line
    // too long for the capacity: with size 8, "abcdefghij" keeps "abcdefg".
    ConsumeLog(in, piece);
    if (end != nullptr) {
      ConsumeLog(in, 1);
      break;
    }
    // A line longer than the window: the rest follows in the next fill.
    if (FillLog(in, 1) == 0) {
      // The log ends inside this line.
      in->cut = true;
      break;
    }
  }
  // A carriage return before the newline is dropped, so CRLF logs read the same as LF ones.
  if (kept > 0 && line[kept - 1] == '\r') kept--;
  line[kept] = '\0';
  *length = kept;
  return true;
}
