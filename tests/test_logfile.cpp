// The game log reader: header variants, show frames into the world model,
// message records and damaged or cut logs.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "helpers/logwriter.h"
#include "helpers/memory_fixture.h"
#include "session/Memory.h"
#include "replay/logfile.h"
#include "replay/loginput.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Builds the memory object with the given options, without initialising it.
// Match reports go to the scratch folder.
Memory* ReadOptions(std::vector<std::string> words) {
  // Puts the program name and the scratch output directory ahead of the caller's words, so every
  // test's reports land in the scratch folder.
  words.insert(words.begin(), {"coach", "-output_directory", ScratchPath("reports")});
  std::vector<char*> argv;
  // Each pointer aims into a string owned by words, so argv stays valid only until this function
  // returns. The trailing null keeps the C argv convention, and the count passed below leaves it
  // out.
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  // Callers other than the tests that use the return value ignore it and reach this memory through
  // Mem.
  Memory* memory = FreshMemory();
  memory->GetOptions((int)words.size(), argv.data());
  return memory;
}

// The error lines of what was written to standard error; the lines that
// tell a cut log or the parameters' sources are left out.
std::string ErrorLines(const std::string& written) {
  std::string errors;
  // Walks the text one line at a time. A last line without a newline runs to the end of the
  // string, and then start passes the size and the loop ends. Empty input gives an empty result.
  for (size_t start = 0, end; start < written.size(); start = end + 1) {
    end = written.find('\n', start);
    if (end == std::string::npos) end = written.size();
    // compare returns 0 only when the line starts with the full 13-character prefix. A shorter
    // tail is clamped and does not match. Every kept line gets a newline, even a final one that
    // had none.
    if (written.compare(start, 13, "COACH ERROR: ") == 0) errors += written.substr(start, end - start) + "\n";
  }
  return errors;
}

// Writes the log and replays it through AnalyzeLogLoop; returns the
// errors reported on standard error.
std::string Replay(const std::string& bytes, std::vector<std::string> options = {}) {
  // The same scratch file is overwritten on every call, so a test sees only the log it last wrote.
  std::string path = ScratchPath("replay.log");
  WriteFile(path, bytes);
  options.push_back("-log_fn");
  options.push_back(path);
  ReadOptions(options);
  // Both streams are captured before the replay and released after it. Standard output is thrown
  // away so the summary does not reach the test output. Only error-prefixed lines of standard
  // error are returned.
  CaptureStderr();
  CaptureStdout();
  AnalyzeLogLoop(Mem);
  GetCapturedStdout();
  return ErrorLines(GetCapturedStderr());
}

// Builds one expected error line in exactly the form ErrorLines keeps.
std::string Report(const std::string& text) { return "COACH ERROR: " + text + "\n"; }

// Only the time is set; every other field is whatever LogFrame gives by default.
LogFrame Frame(int time) {
  LogFrame frame;
  frame.time = time;
  return frame;
}

// Coordinates are in sixteenths of a metre: 160 becomes 10 m and -48 becomes -3 m in the tests
// below. Side 1 is read as the left team and -1 as the right.
LogObject Player(int side, int unum, int x, int y = 0, int angle = 0) {
  LogObject object;
  object.side = side;
  object.unum = unum;
  object.x = x;
  object.y = y;
  object.angle = angle;
  return object;
}

// The ball is the object with side 0 and number 0, stored in objects[0].
LogObject Ball(int x, int y = 0) { return Player(0, 0, x, y); }

// A log of the given version with the records after the header, if any.
std::string Log(int version, const std::string& records) {
  // Version 1 logs have no header, so the records stand alone.
  return version == 1 ? records : LogHeader(version) + records;
}

// Version 1 writes messages in its own record form, which the reader must match to the log's
// version.
std::string Message(int version, const std::string& text) {
  return version == 1 ? MessageRecordV1(text) : MessageRecord(text);
}

}  // namespace

TEST(LogFileOpen, HeaderVariants) {
  struct Case {
    std::string bytes;
    LogFormat format;
  };
  // The cases are: a headerless version 1 record, a version 2 header, a bare version 3 header, a
  // header with a negative version, a wrong third letter, and a header cut after four bytes. The
  // byte count in the failure message identifies which case failed.
  const Case cases[] = {
      {ShowRecord(Frame(1), 1), LF_V1},
      {Log(2, ShowRecord(Frame(1), 2)), LF_V2},
      {LogHeader(3), LF_V3},
      {LogHeader(-2), LF_Unknown},
      {"ULX" + ShowRecord(Frame(1), 1), LF_Unknown},
      {"ULGx", LF_Unknown},
  };
  for (const Case& c : cases) {
    // DetectLogFormat takes unsigned bytes, so the string's storage is viewed as such without
    // copying.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(DetectLogFormat(bytes, c.bytes.size()), c.format) << c.bytes.size();
  }
}

TEST(LogFileOpen, FailuresAreReported) {
  const std::string missing = ScratchPath("missing.log");
  ReadOptions({"-log_fn", missing});
  CaptureStderr();
  CaptureStdout();
  EXPECT_EQ(AnalyzeLogLoop(Mem), ES_BadLog);
  GetCapturedStdout();
  // The whole of standard error is compared here, not just ErrorLines, so no other output may
  // appear. The system's errno text ends the line.
  EXPECT_EQ(GetCapturedStderr(), Report("Can't open log file " + missing + ": No such file or directory"));
  // Empty options rebuild the memory with no -log_fn, which gives two error lines in turn.
  ReadOptions({});
  CaptureStderr();
  CaptureStdout();
  EXPECT_EQ(AnalyzeLogLoop(Mem), ES_BadLog);
  GetCapturedStdout();
  EXPECT_EQ(GetCapturedStderr(), Report("No logfile specified") + Report("Could not open log file"));
}

// A header of no version that the server writes: one line says what the
// file begins with and what is read.
TEST(LogFileOpen, UnknownVersionReadsNothing) {
  LogFrame frame = Frame(1);
  std::string path = ScratchPath("replay.log");
  EXPECT_EQ(Replay(Log(7, ShowRecord(frame, 2))),
            Report(path + " is no game log read here: it begins with 55 4c 47 07 00 01 03 00 (\"ULG.....\"); read "
                          "are the versions 1 to 6 and JSON that the soccer server writes, plain or gzip-compressed"));
  // No frame was incorporated, since the reader refused the file at its header.
  EXPECT_EQ(Mem->cycles_begun, 0);
}

TEST(LogFileConvert, SignedFieldsInNetworkOrder) {
  pos_t stored;
  // Six big-endian 16-bit fields in the order the conversion exposes them: enable, side, unum,
  // angle, x, y. The extremes -32768 and 32767 check that signed values survive the byte swap.
  std::string bytes = BigEndian16(1) + BigEndian16(-1) + BigEndian16(11) + BigEndian16(-180) +
                      BigEndian16(-32768) + BigEndian16(32767);
  memcpy(&stored, bytes.data(), sizeof stored);
  pos_t* converted = ConvertPosTByteOrder(stored);
  EXPECT_EQ(converted->enable, 1);
  EXPECT_EQ(converted->side, -1);
  EXPECT_EQ(converted->unum, 11);
  EXPECT_EQ(converted->angle, -180);
  EXPECT_EQ(converted->x, -32768);
  EXPECT_EQ(converted->y, 32767);
  // One record, overwritten by the next conversion.
  EXPECT_EQ(ConvertPosTByteOrder(pos_t{}), converted);
  // The pointer kept from the first call now shows the zeroed record, proving both calls share
  // storage.
  EXPECT_EQ(converted->side, 0);
}

// Run for versions 1 and 2 (see INSTANTIATE_TEST_SUITE_P below).
class LogReplay : public testing::TestWithParam<int> {};

// Velocities come from the step between the two frames. The left player moves 0 to 16 (1 m) and
// gets 0.4; the right player moves 32 to 40 (0.5 m) and gets 0.2. Player 2 exists only in the
// second frame and so has zero velocity. The referee message between the frames sets the current
// play mode.
TEST_P(LogReplay, TwoFramesGiveVelocities) {
  int version = GetParam();
  LogFrame first = Frame(1);
  first.objects[0] = Ball(160);
  first.objects[1] = Player(1, 1, 0, 32, -90);
  first.objects[12] = Player(-1, 3, 32, -48);
  LogFrame second = Frame(2);
  second.play_mode = 8;
  second.objects[0] = Ball(176);
  second.objects[1] = Player(1, 1, 16, 32, 45);
  second.objects[2] = Player(1, 2, 80);
  second.objects[12] = Player(-1, 3, 40, -48);
  std::string path = ScratchPath("replay.log");
  WriteFile(path, Log(version, ShowRecord(first, version) + Message(version, "(referee free_kick_l)") +
                                   ShowRecord(second, version)));
  ReadOptions({"-log_fn", path});
  CaptureStderr();
  CaptureStdout();
  AnalyzeLogLoop(Mem);
  // The start line, then the match report's summary.
  std::string out = GetCapturedStdout();
  // Only the first line is compared exactly; the summary is searched for anywhere in the output.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "Coach started, analyzing log file '" + path + "'\n");
  EXPECT_NE(out.find("Alpha 0 : 0 Beta\n"), std::string::npos) << out;
  EXPECT_EQ(ErrorLines(GetCapturedStderr()), "");

  ASSERT_EQ(Mem->cycles_begun, 2);
  EXPECT_EQ(Mem->GetTime(), 2);
  EXPECT_STREQ(Mem->left_team_name, "Alpha");
  EXPECT_STREQ(Mem->right_team_name, "Beta");

  // GetBackInfo(1) is the cycle before the current one and holds the first frame as stored.
  CycleInfo* before = Mem->GetBackInfo(1);
  EXPECT_EQ(before->time, 1);
  EXPECT_EQ(before->play_mode, PM_Play_On);
  EXPECT_EQ(before->ball.pos, Vector(10, 0));
  EXPECT_EQ(before->ball.vel, Vector(0, 0));
  EXPECT_EQ(before->GetPlayer(TS_Left, 1)->body_angle, -90);
  EXPECT_EQ(before->GetPlayer(TS_Right, 3)->pos, Vector(2, -3));
  EXPECT_EQ(before->GetPlayer(TS_Right, 3)->vel, Vector(0, 0));

  EXPECT_EQ(Mem->GetPlayMode(), PM_Free_Kick_Left);
  EXPECT_EQ(Mem->GetBall()->pos, Vector(11, 0));
  EXPECT_FLOAT_EQ(Mem->GetBall()->vel.x, 0.96f);
  EXPECT_EQ(Mem->GetBall()->vel.y, 0);
  PlayerInfo* moved = Mem->GetPlayer(TS_Left, 1);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->pos, Vector(1, 2));
  EXPECT_FLOAT_EQ(moved->vel.x, 0.4f);
  EXPECT_EQ(moved->vel.y, 0);
  EXPECT_EQ(moved->body_angle, 45);
  EXPECT_EQ(moved->neck_angle, 0);
  PlayerInfo* newcomer = Mem->GetPlayer(TS_Left, 2);
  ASSERT_NE(newcomer, nullptr);
  EXPECT_EQ(newcomer->pos, Vector(5, 0));
  EXPECT_EQ(newcomer->vel, Vector(0, 0));
  PlayerInfo* right = Mem->GetPlayer(TS_Right, 3);
  ASSERT_NE(right, nullptr);
  EXPECT_FLOAT_EQ(right->vel.x, 0.2f);
  EXPECT_EQ(Mem->GetPlayer(TS_Left, 3), nullptr);
}

// The coach's acting is off, its watching is not: the report is whole.
TEST_P(LogReplay, CoachSetplaysOffKeepsTheReport) {
  int version = GetParam();
  std::string log;
  // Byte 3 is play on (see PlayModeBytes). The ball advances 16 sixteenths, one metre, per frame.
  for (int t = 1; t <= 5; t++) {
    LogFrame frame = Frame(t);
    frame.play_mode = 3;
    frame.objects[0] = Ball(16 * t);
    log += ShowRecord(frame, version);
  }
  // Each pass rebuilds the memory through Replay, so the counts do not add up across the two
  // option values.
  for (const char* setplays : {"on", "off"}) {
    SCOPED_TRACE(setplays);
    Replay(Log(version, log), {"-coach_setplays", setplays});
    EXPECT_EQ(5, Mem->analysis.frames);
    EXPECT_EQ(5, Mem->play_on_count);
  }
}

// The left name fills exactly 16 bytes. The second frame's names are ignored because names are
// taken once, and the -right_team_name option outweighs the log's right name.
TEST_P(LogReplay, TeamNamesAreLearntOnceAndReadToSixteenBytes) {
  int version = GetParam();
  LogFrame first = Frame(1);
  first.left_name = "SixteenLettersFC";
  first.right_name = "Beta";
  LogFrame second = Frame(2);
  second.left_name = "Other";
  second.right_name = "Names";
  EXPECT_EQ(Replay(Log(version, ShowRecord(first, version) + ShowRecord(second, version)),
                   {"-right_team_name", "Preset"}),
            "");
  EXPECT_EQ(Mem->cycles_begun, 2);
  EXPECT_STREQ(Mem->left_team_name, "SixteenLettersFC");
  EXPECT_STREQ(Mem->right_team_name, "Preset");
}

TEST_P(LogReplay, PlayModeBytes) {
  int version = GetParam();
  const struct {
    int byte;
    PlayMode mode;
  } cases[] = {
      {0, PM_No_Mode},          {3, PM_Play_On},            {18, PM_Offside_Right},
      {19, PM_Penalty_Kick_Left}, {40, PM_Penalty_Setup_Left}, {51, PM_Illegal_Defense_Right},
      {255, (PlayMode)255},
  };
  // All seven frames carry time 1, yet each one still begins a cycle.
  std::string records;
  for (const auto& c : cases) {
    LogFrame frame = Frame(1);
    frame.play_mode = c.byte;
    records += ShowRecord(frame, version);
  }
  // Ten stored cycles keep all seven frames reachable by GetPrevPlayMode.
  EXPECT_EQ(Replay(Log(version, records), {"-cycles_to_store", "10"}), "");
  ASSERT_EQ(Mem->cycles_begun, 7);
  // The first frame is 6 cycles back and the last is the current one, so case i sits 6 - i back.
  // Byte 255 passes through as the raw value.
  for (int i = 0; i < 7; i++) EXPECT_EQ(Mem->GetPrevPlayMode(6 - i), cases[i].mode) << cases[i].byte;
}

INSTANTIATE_TEST_SUITE_P(Versions, LogReplay, testing::Values(1, 2));

TEST(LogReplayMessages, LengthReadings) {
  // A frame, a message with the given length bytes and text, a frame.
  struct Case {
    std::string length;
    size_t text;
    int cycles;
    std::string report;
  };
  // The reader accepts a length in either byte order when it fits the text. "\x80\x00" is -32768
  // read big-endian and is taken as 128. The length field sits at byte 326, four bytes (mode and
  // board) after the message starts at 322, right after the header and one show record. An
  // oversized length stops reading, so only one cycle begins.
  const Case cases[] = {
      {BigEndian16(10), 10, 2, ""},
      {BigEndian16(0), 0, 2, ""},
      {BigEndian16(2048), 2048, 2, ""},
      {std::string("\x0a\x00", 2), 10, 2, ""},    // little-endian 10
      {std::string("\x2c\x01", 2), 300, 2, ""},   // little-endian 300
      {std::string("\x80\x00", 2), 128, 2, ""},   // big-endian reads -32768
      {std::string("\x09\x09", 2), 2313, 1, "logfile message length too large 2313 at byte 326 of the log"},
      {std::string("\xff\xff", 2), 0, 1, "logfile message length too large -1 at byte 326 of the log"},
  };
  for (const Case& c : cases) {
    std::string message = BigEndian16(2) + BigEndian16(7) + c.length + std::string(c.text, 'm');
    std::string log = Log(2, ShowRecord(Frame(1), 2) + message + ShowRecord(Frame(2), 2));
    std::string report = Replay(log);
    EXPECT_EQ(report, c.report.empty() ? "" : Report(c.report)) << c.text;
    EXPECT_EQ(Mem->cycles_begun, c.cycles) << c.text;
  }
}

TEST(LogReplayMessages, MessageLeavesWorldModelUnchanged) {
  LogFrame frame = Frame(5);
  frame.objects[0] = Ball(16, 32);
  frame.objects[3] = Player(1, 3, 48);
  std::string log = Log(2, ShowRecord(frame, 2) + MessageRecord("0123456789"));
  EXPECT_EQ(Replay(log), "");
  EXPECT_EQ(Mem->cycles_begun, 1);
  EXPECT_EQ(Mem->GetTime(), 5);
  EXPECT_EQ(Mem->GetBall()->pos, Vector(1, 2));
  EXPECT_EQ(Mem->GetPlayer(TS_Left, 3)->pos, Vector(3, 0));
}

TEST(LogReplayModes, BadModeEndsVersionTwo) {
  // Mode 7 with 316 zero bytes. It is reported at byte 322, where it starts, and version 2 reading
  // stops there, so the later frame is never read.
  std::string bad = BigEndian16(7) + std::string(316, '\0');
  EXPECT_EQ(Replay(Log(2, ShowRecord(Frame(1), 2) + bad + ShowRecord(Frame(2), 2))),
            Report("Bad mode in logfile: 7 at byte 322 of the log"));
  EXPECT_EQ(Mem->cycles_begun, 1);
}

TEST(LogReplayModes, BadModeInVersionOneIsSkipped) {
  std::string bad = BigEndian16(-3);
  // The unknown mode is padded to 2052 bytes. Version 1 reports it and goes on, so the following
  // frame still begins a second cycle.
  bad.resize(2052, '\0');
  EXPECT_EQ(Replay(ShowRecord(Frame(1), 1) + bad + ShowRecord(Frame(2), 1)),
            Report("A record of unknown mode -3, skipped, at byte 2052 of the log"));
  EXPECT_EQ(Mem->cycles_begun, 2);
}

TEST(LogReplayStart, OneStoredCycleRefuses) {
  std::string path = ScratchPath("refused.log");
  WriteFile(path, Log(2, ShowRecord(Frame(1), 2)));
  ReadOptions({"-cycles_to_store", "1", "-log_fn", path});
  CaptureStderr();
  CaptureStdout();
  AnalyzeLogLoop(Mem);
  // The refusal comes before the start line, and no cycle is ever set up.
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(GetCapturedStderr(), Report("Need to store at least 2 cycles to analyze log files"));
  EXPECT_EQ(Mem->cycles_begun, 0);
  EXPECT_EQ(Mem->current_cycle, nullptr);
}

TEST(LogReplayStart, NoFileNamed) {
  ReadOptions({});
  CaptureStderr();
  CaptureStdout();
  AnalyzeLogLoop(Mem);
  EXPECT_EQ(GetCapturedStdout(), "Coach started, analyzing log file ''\n");
  EXPECT_EQ(GetCapturedStderr(), Report("No logfile specified") + Report("Could not open log file"));
}

TEST(LogReplayStart, CoachProgramReplaysWithoutServer) {
  std::string path = ScratchPath("program.log");
  // The game ends (time_over), so the log is whole.
  LogFrame end = Frame(2);
  end.play_mode = PM_Time_Over;
  WriteFile(path, Log(2, ShowRecord(Frame(1), 2) + ShowRecord(end, 2)));
  std::string reports = ScratchPath("reports");
  // Runs the built program through the shell with standard error merged into the pipe, and no
  // server is present.
  std::string command =
      std::string(COACH_BIN) + " -analyze_log on -log_fn " + path + " -output_directory " + reports + " 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string output;
  char chunk[512];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, out)) > 0) output.append(chunk, got);
  // pclose gives the child's exit status, which must be zero.
  EXPECT_EQ(pclose(out), 0);
  // No init request echoed, no wait for a server: the start line, the
  // summary, and where the report's files are.
  EXPECT_EQ(output.substr(0, output.find('\n') + 1), "Coach started, analyzing log file '" + path + "'\n");
  // The report's file names keep the log's full name, extension included, e.g. program.log.json.
  std::string name = path.substr(path.rfind('/') + 1);
  EXPECT_NE(output.find("  report: " + reports + "/" + name + ".json, " + reports + "/" + name + ".html\n"),
            std::string::npos)
      << output;
}

// Replays the file through the program's reader; returns how many records
// (frames and messages) it handed on, or -1 when the file is no log.
bool CountFrame(void* context, const ReplayFrame& frame) {
  // The context is the caller's counter. The frame is also fed into Mem, so a damaged log
  // exercises the world model too. Returning true keeps the reader going.
  ++*static_cast<int*>(context);
  IncorporateFrame(frame, Mem);
  return true;
}
bool CountMessage(void* context, int, int, const char*, size_t) {
  ++*static_cast<int*>(context);
  return true;
}
int ReadRecords(const std::string& path) {
  // One LogInput is shared by every call and opened and closed around each one, so this is not
  // reentrant.
  static LogInput input;
  if (!OpenLogInput(&input, path.c_str())) return -1;
  // FillLog's return serves as the size handed to detection, so at most 16 leading bytes decide
  // the format.
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  // The count stays -1 when the file will not open or its format is unknown.
  int count = -1;
  if (format != LF_Unknown) {
    count = 0;
    LogSink sink = {&count, CountFrame, CountMessage, nullptr};
    ReadLogRecords(&input, format, sink);
  }
  CloseLogInput(&input);
  return count;
}

TEST(LogReplayDamage, CutAtEveryByte) {
  for (int version : {1, 2}) {
    // The records and the offsets where each ends.
    std::vector<std::string> records = {ShowRecord(Frame(1), version), Message(version, "(referee play_on)"),
                                        ShowRecord(Frame(2), version)};
    // Only version 2 gets the extra message record, built with MessageRecord's second argument
    // set.
    if (version == 2) records.push_back(MessageRecord("hello world", true));
    records.push_back(ShowRecord(Frame(3), version));
    std::string log = Log(version, "");
    std::vector<size_t> ends;
    for (const std::string& record : records) {
      log += record;
      ends.push_back(log.size());
    }
    // The memory must exist because CountFrame incorporates each frame into Mem.
    ASSERT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
    std::string path = ScratchPath("cut.log");
    for (size_t cut = 0; cut <= log.size(); cut++) {
      WriteFile(path, log.substr(0, cut));
      int whole = 0;
      // whole is the number of records that end at or before the cut, for example 0 until the
      // first record is complete.
      for (size_t end : ends) whole += end <= cut;
      CaptureStderr();
      int read = ReadRecords(path);
      std::string report = GetCapturedStderr();
      // Below four bytes no version 2 header is complete, so the reader gives either -1 or 0
      // records. Beyond that, exactly the whole records are counted, and a cut never writes to
      // standard error.
      if (cut < 4) {
        EXPECT_LE(read, 0) << version << " " << cut;
        EXPECT_EQ(report, "") << version << " " << cut;
      } else {
        EXPECT_EQ(read, whole) << version << " " << cut;
        EXPECT_EQ(report, "") << version << " " << cut;
      }
    }
  }
}

TEST(LogReplayDamage, RandomBytesAfterTheHeader) {
  ASSERT_NE(BuildMemory(), nullptr);
  // The fixed seed makes all 300 inputs the same on every run.
  std::mt19937 random(6);
  std::string path = ScratchPath("random.log");
  for (int i = 0; i < 300; i++) {
    // One input in three has no header; the others get a version 1 or 2 header.
    std::string bytes = i % 3 == 0 ? "" : LogHeader(i % 3);
    size_t size = random() % 5000;
    // One byte in four is 0 to 3, the rest any value truncated to char. Small values likely meet
    // mode and length fields.
    for (size_t k = 0; k < size; k++) bytes += (char)(random() % 4 == 0 ? random() % 4 : random());
    WriteFile(path, bytes);
    CaptureStderr();
    // Only ending without a crash is checked; the count and standard error are discarded.
    ReadRecords(path);
    GetCapturedStderr();
  }
}
