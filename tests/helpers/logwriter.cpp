#include "helpers/logwriter.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

std::string LogHeader(int version) { return std::string("ULG") + (char)version; }

std::string BigEndian16(int value) {
  std::string bytes;
  bytes += (char)((value >> 8) & 0xff);
  bytes += (char)(value & 0xff);
  return bytes;
}

// A text in a field of the given size, NUL-padded (not terminated when it
// fills the field).
static std::string Field(const std::string& text, size_t size) {
  std::string bytes = text.substr(0, size);
  bytes.resize(size, '\0');
  return bytes;
}

std::string ShowRecord(const LogFrame& frame, int version) {
  std::string bytes = BigEndian16(1);
  bytes += (char)frame.play_mode;
  bytes += '\0';
  bytes += Field(frame.left_name, 16) + BigEndian16(0);
  bytes += Field(frame.right_name, 16) + BigEndian16(0);
  for (const LogObject& object : frame.objects) {
    bytes += BigEndian16(object.side != 0 ? 1 : 0) + BigEndian16(object.side) + BigEndian16(object.unum);
    bytes += BigEndian16(object.angle) + BigEndian16(object.x) + BigEndian16(object.y);
  }
  bytes += BigEndian16(frame.time);
  if (version == 1) bytes.resize(2052, '\0');
  return bytes;
}

std::string MessageRecord(const std::string& text, bool little_endian) {
  std::string length = BigEndian16((int)text.size());
  if (little_endian) length = std::string{length[1], length[0]};
  return BigEndian16(2) + BigEndian16(0) + length + text;
}

std::string MessageRecordV1(const std::string& text) {
  std::string bytes = BigEndian16(2) + BigEndian16(0) + text;
  bytes.resize(2052, '\0');
  return bytes;
}

std::string ScratchPath(const char* name) {
  return std::string(TEST_TMPDIR) + "/" + name + "-" + std::to_string(getpid());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // A new file, not a truncated one: rewriting a file in place makes some
  // file systems flush it to disk on close.
  unlink(path.c_str());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), (std::streamsize)bytes.size());
}
