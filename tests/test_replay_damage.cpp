// Game logs of every format cut short, at record boundaries and inside
// records, and damaged: the replay ends cleanly with what was whole,
// reports what was malformed with its place, and never reads past a
// buffer (every test also runs under the sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "helpers/logwriter.h"
#include "helpers/memory_fixture.h"
#include "replay/loginput.h"
#include "replay/logfile.h"

namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/logs/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool CountFrame(void* context, const ReplayFrame&) {
  ++*static_cast<int*>(context);
  return true;
}
bool NoMessage(void*, int, int, const char*, size_t) {
  return true;
}

LogInput input;
// What the last read counted as malformed, and where the first one was.
int malformed;
long long first_malformed_at;

// Reads the bytes from memory as the replay does; the frames read, the
// status, and the reports.
int ReadBytes(const std::string& bytes, int* status, std::string* reports) {
  int frames = 0;
  OpenLogMemory(&input, bytes.data(), bytes.size());
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  LogSink sink = {&frames, CountFrame, NoMessage, nullptr};
  testing::internal::CaptureStderr();
  *status = format == LF_Unknown ? ES_BadLog : ReadLogRecords(&input, format, sink);
  if (input.failed) *status = ES_BadLog;
  *reports = testing::internal::GetCapturedStderr();
  malformed = input.malformed;
  first_malformed_at = input.first_malformed_at;
  CloseLogInput(&input);
  return frames;
}

// The show lines of a text log that end within the first n bytes.
int WholeShowLines(const std::string& log, size_t n, const char* show) {
  int count = 0;
  size_t start = 0;
  // A line cut just before its line end is whole.
  for (size_t end = log.find('\n'); end != std::string::npos && end <= n; end = log.find('\n', start)) {
    if (log.compare(start, strlen(show), show) == 0) count++;
    start = end + 1;
  }
  return count;
}

class Cut : public testing::TestWithParam<const char*> {};

// The first 40 KB of each log, cut at every line end, a byte before and
// after it, and every 61st byte: the replay ends cleanly, with the frames
// that were whole; a text line cut short is reported once.
TEST_P(Cut, AnywhereEndsCleanly) {
  ASSERT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
  std::string log = Fixture(GetParam()).substr(0, 40000);
  bool text = log.compare(0, 3, "ULG") == 0 && log[3] >= '4';
  bool json = log[0] == '[';
  std::vector<size_t> cuts;
  for (size_t i = 0; i < log.size(); i += 61) cuts.push_back(i);
  for (size_t i = log.find('\n'); i != std::string::npos; i = log.find('\n', i + 1))
    for (size_t c : {i - 1, i, i + 1, i + 2}) cuts.push_back(c);
  int before = 0;
  for (size_t cut = 0; cut <= log.size(); cut += 61) {
    int status;
    std::string reports;
    int frames = ReadBytes(log.substr(0, cut), &status, &reports);
    // A cut before the format shows is no game log.
    if (cut < 4) continue;
    EXPECT_EQ(status, ES_Ok) << cut << reports;
    EXPECT_GE(frames, before) << cut;
    before = frames;
  }
  if (!text && !json) return;
  for (size_t cut : cuts) {
    if (cut < 8 || cut > log.size()) continue;
    int status;
    std::string reports;
    int frames = ReadBytes(log.substr(0, cut), &status, &reports);
    EXPECT_EQ(status, ES_Ok) << cut;
    EXPECT_EQ(frames, WholeShowLines(log, cut, json ? "{\"show\"" : "(show ")) << cut;
    // At most the last line, cut short, is reported.
    EXPECT_LE(std::count(reports.begin(), reports.end(), '\n'), 1) << cut << reports;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, Cut,
                         testing::Values("v2.rcg", "v3.rcg", "v4.rcg", "v5.rcg", "v6.rcg", "json.rcg"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// A compressed log cut anywhere gives what was inflated before the cut;
// damaged compressed bytes end the replay with one line and status 5.
TEST(ReplayDamage, CompressedLogCutOrDamaged) {
  ASSERT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
  std::string log = Fixture("v6.rcg.gz");
  int whole_status;
  std::string reports;
  int whole = ReadBytes(log, &whole_status, &reports);
  EXPECT_EQ(whole_status, ES_Ok);
  int before = 0;
  // (The first few hundred compressed bytes inflate to nothing yet.)
  for (size_t cut = log.size() / 40; cut < log.size(); cut += log.size() / 40) {
    int status;
    int frames = ReadBytes(log.substr(0, cut), &status, &reports);
    EXPECT_EQ(status, ES_Ok) << cut;
    EXPECT_GE(frames, before) << cut;
    EXPECT_LE(frames, whole) << cut;
    before = frames;
  }
  std::string damaged = log;
  for (size_t i = log.size() / 2; i < log.size() / 2 + 64; i++) damaged[i] = (char)~damaged[i];
  int status;
  int frames = ReadBytes(damaged, &status, &reports);
  EXPECT_EQ(status, ES_BadLog);
  EXPECT_LT(frames, whole);
}

// Malformed records of a text log are each reported once with their line
// and byte, and skipped; the records after them are read.
TEST(ReplayDamage, MalformedTextRecordsAreSkipped) {
  ASSERT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
  const std::string show = "(show 7 ((b) 1 2 0.5 0) ((l 1) 0 0x9 -50 0 0 0 0 0 (v h 90) (s 8000 1 1) "
                           "(c 0 0 0 0 0 0 0 0 0 0 0)))\n";
  std::string log = "ULG5\n" + show + "(show 8 ((b) 1 2 x y))\n" + "(show 9 ((l 12) 0 0x1 1 2 3 4 5 6))\n" +
                    "(playmode 9 no_such_mode)\n" + "(msg 9 1 \"unterminated)\n" + show;
  int status;
  std::string reports;
  EXPECT_EQ(ReadBytes(log, &status, &reports), 2);
  EXPECT_EQ(status, ES_Ok);
  EXPECT_EQ(reports,
            "COACH ERROR: A malformed record, skipped, at line 3 (byte 106) of the log\n"
            "COACH ERROR: A malformed record, skipped, at line 4 (byte 129) of the log\n"
            "COACH ERROR: A malformed record, skipped, at line 5 (byte 165) of the log\n"
            "COACH ERROR: A malformed record, skipped, at line 6 (byte 191) of the log\n");
  // Counted for the report, which calls the log damaged.
  EXPECT_EQ(malformed, 4);
  EXPECT_EQ(first_malformed_at, 106);

  // Hundreds after a damaged stretch: the first ten told, then one line;
  // all counted.
  std::string many = "ULG5\n" + show;
  for (int i = 0; i < 300; i++) many += "(show 8 ((b) 1 2 x y))\n";
  EXPECT_EQ(ReadBytes(many + show, &status, &reports), 2);
  EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 11) << reports;
  EXPECT_NE(reports.find("COACH ERROR: More malformed records follow, not told one by one: the report counts them\n"),
            std::string::npos);
  EXPECT_EQ(malformed, 300);
}

// A player of a number that cannot be, in a show record of version 1 or
// 2: skipped from his frame with one line that gives his object's byte,
// counted as malformed; the frame is read.
TEST(ReplayDamage, PlayerOfABadNumberIsToldOnceWithItsPlace) {
  ASSERT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    LogFrame frame;
    frame.time = 1;
    frame.objects[3] = {1, 12, 0, 16, 16};
    std::string log = (version == 1 ? "" : LogHeader(2)) + ShowRecord(frame, version);
    int status;
    std::string reports;
    EXPECT_EQ(ReadBytes(log, &status, &reports), 1);
    EXPECT_EQ(status, ES_Ok);
    // The object's place: the record's, its mode, 38 bytes of the frame
    // before the objects, and three objects of 12 bytes before it.
    long long at = (version == 1 ? 0 : 4) + 2 + 38 + 3 * 12;
    EXPECT_EQ(reports, "COACH ERROR: A player of number 12, skipped, at byte " + std::to_string(at) + " of the log\n");
    EXPECT_EQ(malformed, 1);
    EXPECT_EQ(first_malformed_at, at);
  }
}

}  // namespace
