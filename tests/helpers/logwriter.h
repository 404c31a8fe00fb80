// Builds game logs byte by byte, in the layout the server records them.
#ifndef TESTS_HELPERS_LOGWRITER_H
#define TESTS_HELPERS_LOGWRITER_H

#include <string>

// One object of a show frame, in stored units (positions in 1/16 m).
struct LogObject {
  int side = 0;
  int unum = 0;
  int angle = 0;
  int x = 0;
  int y = 0;
};

struct LogFrame {
  int play_mode = 3;
  std::string left_name = "Alpha";
  std::string right_name = "Beta";
  int time = 0;
  LogObject objects[23];  // 0 the ball, 1 to 22 the players
};

// The 4-byte header of a log of the given version byte.
std::string LogHeader(int version);
// Two bytes of a 16-bit value, high byte first.
std::string BigEndian16(int value);
// A show frame record: 2052 bytes for version 1, 318 for version 2.
std::string ShowRecord(const LogFrame& frame, int version);
// A version 2 message record with its length in network order, or in the
// little-endian order of the oldest servers.
std::string MessageRecord(const std::string& text, bool little_endian = false);
// A version 1 message record (2052 bytes).
std::string MessageRecordV1(const std::string& text);

// A path in the tests' scratch directory, unique to this process.
std::string ScratchPath(const char* name);
void WriteFile(const std::string& path, const std::string& bytes);

#endif
