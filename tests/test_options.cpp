// Options: defaults, configuration files, the command line, their
// precedence, every message, the mistakes that stop the run and the -help
// listing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "helpers/process.h"
#include "options/MemOption.h"
#include "utils/utils.h"

namespace {

// Runs GetOptions on rec with the given arguments (the program name is
// added in front) and returns what it wrote to standard error; *accepted
// (when given) tells whether it took the command line.
std::string Parse(OptionInfo* rec, std::vector<std::string> args, bool* accepted = nullptr) {
  // The program name becomes argv[0], so the arguments start at index 1 as they would in main. The
  // pointers in argv point into the strings of args, which live until Parse returns, and the last
  // entry is nullptr as in main's argv.
  args.insert(args.begin(), "coach");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  bool ok = rec->GetOptions(static_cast<int>(args.size()), argv.data());
  if (accepted != nullptr) *accepted = ok;
  return testing::internal::GetCapturedStderr();
}

// Whether two records hold the same value in every option.
bool SameOptions(const OptionInfo& a, const OptionInfo& b) {
  // The walk follows option_table, whose entries give each field's offset and size in OptionInfo
  // and which ends at the entry with an empty name. Text fields are compared with strncmp within
  // their size, so bytes after the terminating zero do not count. Every other kind is compared
  // byte for byte. Fields without an entry are not compared.
  const char* base_a = reinterpret_cast<const char*>(&a);
  const char* base_b = reinterpret_cast<const char*>(&b);
  for (const OptionEntry* e = option_table; e->name[0] != '\0'; e++) {
    const char* field_a = base_a + e->offset;
    const char* field_b = base_b + e->offset;
    bool same = e->kind == OK_Text ? strncmp(field_a, field_b, e->size) == 0
                                   : memcmp(field_a, field_b, e->size) == 0;
    if (!same) return false;
  }
  return true;
}

// The record that GetOptions makes of an empty command line.
OptionInfo Defaults() {
  OptionInfo rec;
  char program[] = "coach";
  char* argv[] = {program, nullptr};
  // An argv holding only the program name gives the record that parsing makes, including the
  // conversion of half_time (300 at step 100 becomes 3000).
  rec.GetOptions(1, argv);
  return rec;
}

// A configuration file in the test's temporary folder, removed at the end.
struct TempFile {
  std::string path;
  // The path joins TEST_TMPDIR, the running test's name, the process id and the given name, so two
  // files in one test, or tests run side by side, get different paths. A failed fopen is only an
  // EXPECT, because a constructor cannot ASSERT; the test then reads a missing file.
  TempFile(const std::string& name, const std::string& content)
      : path(std::string(TEST_TMPDIR) + "/" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
             std::to_string(getpid()) + "-" + name) {
    FILE* f = fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr) << path;
    if (f != nullptr) {
      fwrite(content.data(), 1, content.size(), f);
      fclose(f);
    }
  }
  ~TempFile() { unlink(path.c_str()); }
  // Copying is deleted so that only one destructor unlinks the path.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST(OptionTable, NamesEveryFieldOnceWithItsSize) {
  std::set<std::string> names;
  size_t count = 0;
  for (const OptionEntry* e = option_table; e->name[0] != '\0'; e++, count++) {
    // Each name may appear only once and be at most 31 characters long, and each field must lie
    // inside the record. Every kind other than text must be 4 bytes. The table has exactly 140
    // entries, and pitch_length is a field without one.
    EXPECT_TRUE(names.insert(e->name).second) << e->name;
    EXPECT_LE(strlen(e->name), 31u);
    EXPECT_LE(e->offset + e->size, sizeof(OptionInfo)) << e->name;
    if (e->kind != OK_Text) {
      EXPECT_EQ(e->size, 4u) << e->name;
    }
  }
  EXPECT_EQ(count, 140u);
  EXPECT_EQ(names.count("pitch_length"), 0u);
}

TEST(GetOptions, NoArgumentsKeepTheDefaultsAndConvertHalfTime) {
  OptionInfo rec;
  EXPECT_EQ(Parse(&rec, {}), "");
  // Half time is turned into cycles: half_time × 1000 / simulator_step, that is 300 × 1000 / 100 =
  // 3000.
  EXPECT_EQ(rec.half_time, 3000);
  EXPECT_EQ(rec.alarm_interval, 500);
  EXPECT_EQ(rec.max_cycles_since_io, 20);
  EXPECT_STREQ(rec.team_name, "Vantorella");
  EXPECT_EQ(rec.coach_setplays, 1);
  EXPECT_EQ(rec.analyze_log, 0);
  EXPECT_STREQ(rec.log_fn, "");
  EXPECT_EQ(rec.cycles_to_store, 3);
  EXPECT_STREQ(rec.left_team_name, "");
  EXPECT_STREQ(rec.right_team_name, "");
  EXPECT_FLOAT_EQ(rec.pitch_length, 105.0f);
  EXPECT_FLOAT_EQ(rec.version, 4.06f);
  EXPECT_EQ(rec.team_size, 11);
  EXPECT_STREQ(rec.host, "localhost");
  EXPECT_FLOAT_EQ(rec.goal_width, 14.02f);
  EXPECT_FLOAT_EQ(rec.stamina_max, 2000.0f);
  EXPECT_FLOAT_EQ(rec.ball_decay, 0.96f);
  EXPECT_EQ(rec.olcoach_port, 6002);
  EXPECT_EQ(rec.simulator_step, 100);
  EXPECT_EQ(rec.send_vi_step, 100);
  EXPECT_EQ(rec.visible_distance, 0.0f);
  EXPECT_EQ(rec.wind_dir, 0.0f);
  EXPECT_STREQ(rec.create_adv_class_name, "Combined Adversary Class");
  EXPECT_STREQ(rec.record_similarity_class, "");
}

TEST(GetOptions, PitchLengthHasNoOption) {
  OptionInfo rec;
  bool accepted = true;
  // pitch_length keeps its field and its default of 105, but it has no table entry, so the command
  // line is refused and the field stays unchanged.
  std::string err = Parse(&rec, {"-pitch_length", "50"}, &accepted);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(err, "Unknown option \"-pitch_length\"; -help lists every option\n");
  EXPECT_FLOAT_EQ(rec.pitch_length, 105.0f);
}

struct HalfTimeCase {
  const char* half_time;
  const char* simulator_step;
  int expected;
  const char* message;
};

TEST(GetOptions, HalfTimeBecomesCycles) {
  // For example, 600 × 1000 / 150 = 4000, and 1 × 1000 / 3 = 333 after the fraction is cut toward
  // zero, which gives -333 for -1. The result is clamped to the int range. 2147483647 × 1000 /
  // 2147483647 comes out at exactly 1000, so the product never wraps. A step of zero or below
  // leaves half_time as given and writes a line.
  const HalfTimeCase cases[] = {
      {"300", "100", 3000, ""},
      {"600", "100", 6000, ""},
      {"600", "150", 4000, ""},
      {"1", "3", 333, ""},
      {"-1", "3", -333, ""},
      {"2147483647", "1", INT_MAX, ""},
      {"-2147483648", "1", INT_MIN, ""},
      {"2147483647", "2147483647", 1000, ""},
      {"300", "0", 300, "simulator_step 0 is not positive; half_time stays 300\n"},
      {"300", "-100", 300, "simulator_step -100 is not positive; half_time stays 300\n"},
  };
  for (const HalfTimeCase& c : cases) {
    OptionInfo rec;
    std::string err = Parse(&rec, {"-half_time", c.half_time, "-simulator_step", c.simulator_step});
    EXPECT_EQ(rec.half_time, c.expected) << c.half_time << " / " << c.simulator_step;
    EXPECT_EQ(err, c.message) << c.half_time << " / " << c.simulator_step;
  }
}

struct OnOffCase {
  std::vector<std::string> args;
  int verbose;
  const char* team_name;
  const char* message;
};

TEST(GetOptions, OnOffOnTheCommandLine) {
  // On the command line only "on" gives 1; any other value, including "1", "ON" and "", gives 0.
  // An on/off option that is last, or that is followed by a word taken for an option, is set to 1
  // and takes no value.
  const OnOffCase cases[] = {
      {{"-verbose", "off"}, 0, "Vantorella", ""},
      {{"-verbose", "on"}, 1, "Vantorella", ""},
      {{"-verbose", "1"}, 0, "Vantorella", ""},
      {{"-verbose", "ON"}, 0, "Vantorella", ""},
      {{"-verbose", ""}, 0, "Vantorella", ""},
      {{"-verbose", "off", "-verbose"}, 1, "Vantorella", ""},
      {{"-verbose", "-team_name", "Blue"}, 1, "Blue", ""},
      // "-1" is taken for an option: the command line stops, the record
      // stays as it was.
      {{"-verbose", "-1"}, 7, "Vantorella", "Unknown option \"-1\"; -help lists every option\n"},
  };
  for (const OnOffCase& c : cases) {
    OptionInfo rec;
    // 7 is neither on nor off, so the last case shows the record untouched after the stop.
    rec.verbose = 7;
    bool accepted = false;
    std::string err = Parse(&rec, c.args, &accepted);
    EXPECT_EQ(rec.verbose, c.verbose) << c.args.size() << " " << c.args.back();
    EXPECT_STREQ(rec.team_name, c.team_name);
    EXPECT_EQ(err, c.message);
    // Acceptance goes with silence: each case either writes nothing and is accepted, or writes its
    // one line and is refused.
    EXPECT_EQ(accepted, err.empty());
  }
}

TEST(GetOptions, FlagTakesNoValue) {
  OptionInfo rec;
  bool accepted = false;
  EXPECT_EQ(Parse(&rec, {"-coach", "-wind_none"}, &accepted), "");
  EXPECT_TRUE(accepted);
  EXPECT_EQ(rec.coach, 1);
  EXPECT_EQ(rec.wind_none, 1);

  OptionInfo other;
  // A flag never takes a value, so "0" becomes an unknown option. Even the -coach before it is not
  // applied: nothing reaches the record until the whole command line has been checked.
  EXPECT_EQ(Parse(&other, {"-coach", "0", "-wind_none"}, &accepted),
            "Unknown option \"0\"; -help lists every option\n");
  EXPECT_FALSE(accepted);
  EXPECT_EQ(other.coach, 0);
  EXPECT_EQ(other.wind_none, 0);
}

TEST(GetOptions, AnyFirstCharacterIntroducesAnOption) {
  OptionInfo rec;
  // The first character of an option word is dropped whatever it is, and the rest is looked up, so
  // "+" and "x" work like "-".
  EXPECT_EQ(Parse(&rec, {"+team_name", "Red", "xalarm_interval", "250"}), "");
  EXPECT_STREQ(rec.team_name, "Red");
  EXPECT_EQ(rec.alarm_interval, 250);
}

TEST(GetOptions, UnrecognizedArgumentStopsAtTheFirst) {
  // "--team_name" is looked up as "-team_name" and "-Team_name" as "Team_name", and neither
  // exists, so names match exactly. Only the first unknown word is reported, and the earlier
  // -alarm_interval 9 is not applied.
  for (const char* word : {"-bogus", "-", "", "--team_name", "-Team_name"}) {
    OptionInfo rec;
    bool accepted = true;
    std::string err = Parse(&rec, {"-alarm_interval", "9", word, "-also_bogus"}, &accepted);
    EXPECT_FALSE(accepted) << word;
    EXPECT_EQ(err, "Unknown option \"" + std::string(word) + "\"; -help lists every option\n");
    EXPECT_EQ(rec.alarm_interval, 500) << word;
    EXPECT_STREQ(rec.team_name, "Vantorella");
  }
}

struct IntCase {
  const char* text;
  int expected;
  bool number;  // false: the command line stops, and the option keeps its value
};

TEST(GetOptions, IntValuesOnTheCommandLine) {
  // Leading and trailing white space is allowed, but any other trailing characters are refused.
  // Values beyond the int range are clamped to INT_MAX or INT_MIN, and a leading zero is still
  // decimal. Refused cases keep the default epoch_length of 200.
  const IntCase cases[] = {
      {"42", 42, true},        {"  42", 42, true},     {"\t-7", -7, true},  {"+5", 5, true},
      {"42 ", 42, true},       {"12abc", 200, false},  {"abc", 200, false}, {"", 200, false},
      {"-", 200, false},       {"- 3", 200, false},    {"4 2", 200, false}, {"1.5", 200, false},
      {"2147483647", INT_MAX, true},                   {"2147483648", INT_MAX, true},
      {"-2147483648", INT_MIN, true},                  {"-99999999999999999999", INT_MIN, true},
      {"99999999999999999999999999", INT_MAX, true},   {"007", 7, true},
  };
  for (const IntCase& c : cases) {
    OptionInfo rec;
    // accepted starts as the opposite of the expected answer, so the check shows Parse wrote it.
    bool accepted = !c.number;
    std::string report =
        c.number ? "" : std::string("Option -epoch_length needs a number, not \"") + c.text + "\"\n";
    EXPECT_EQ(Parse(&rec, {"-epoch_length", c.text}, &accepted), report) << c.text;
    EXPECT_EQ(accepted, c.number) << c.text;
    EXPECT_EQ(rec.epoch_length, c.expected) << c.text;
  }
}

struct FloatCase {
  const char* text;
  float expected;  // NAN: the command line stops, and the option keeps its value
};

TEST(GetOptions, FloatValuesOnTheCommandLine) {
  // Decimal forms with an optional exponent are taken. Hexadecimal, nan and inf forms are refused,
  // and so is an exponent without digits ("3e", "1e-"). Too large a value becomes ±FLT_MAX, and
  // too small a value becomes 0.
  const FloatCase cases[] = {
      {"8", 8.0f},         {" 7.5", 7.5f},      {"-0.25", -0.25f},   {".5", 0.5f},
      {"5.", 5.0f},        {"+2", 2.0f},        {"1e3", 1000.0f},    {"2.5E-1", 0.25f},
      {"19 ", 19.0f},      {"1e+2", 100.0f},    {"3e", NAN},         {"1.5abc", NAN},
      {"abc", NAN},        {"", NAN},           {"nan", NAN},        {"inf", NAN},
      {"-infinity", NAN},  {"0x10", NAN},       {"0X1p4", NAN},      {".", NAN},
      {"-.e1", NAN},       {"1e-", NAN},        {"1,5", NAN},        {"1e39", FLT_MAX},
      {"-1e39", -FLT_MAX}, {"1e999", FLT_MAX},  {"-1e999", -FLT_MAX}, {"1e-999", 0.0f},
  };
  // goal_width rather than version: a version below 7 adds a line of its own.
  for (const FloatCase& c : cases) {
    OptionInfo rec;
    bool number = !std::isnan(c.expected);
    bool accepted = !number;
    std::string report =
        number ? "" : std::string("Option -goal_width needs a number, not \"") + c.text + "\"\n";
    EXPECT_EQ(Parse(&rec, {"-goal_width", c.text}, &accepted), report) << c.text;
    EXPECT_EQ(accepted, number) << c.text;
    EXPECT_EQ(rec.goal_width, number ? c.expected : 14.02f) << c.text;
  }
}

TEST(GetOptions, TextValuesAreTakenWholeAndCutToTheField) {
  OptionInfo rec;
  std::string long_host = Repeat('h', 300);
  // A text value is taken whole, spaces included, and cut to fit its field with the terminator:
  // host keeps 51 characters of 300, while 19 characters fit team_to_analyze and 255 fit log_fn.
  EXPECT_EQ(Parse(&rec, {"-team_name", "Blue Team", "-host", long_host,
                         "-team_to_analyze", Repeat('t', 19), "-log_fn", Repeat('f', 255)}),
            "");
  EXPECT_STREQ(rec.team_name, "Blue Team");
  EXPECT_EQ(std::string(rec.host), Repeat('h', 51));
  EXPECT_EQ(std::string(rec.team_to_analyze), Repeat('t', 19));
  EXPECT_EQ(std::string(rec.log_fn), Repeat('f', 255));
  // The field after a cut text is untouched.
  EXPECT_FLOAT_EQ(rec.goal_width, 14.02f);
}

struct MissingValueCase {
  std::vector<std::string> args;
  const char* message;
};

TEST(GetOptions, MissingValueAtTheEndChangesNothing) {
  // A value-taking option at the very end is refused. -file has a message of its own, and in the
  // last case the -alarm_interval 300 before it is not applied.
  const MissingValueCase cases[] = {
      {{"-alarm_interval"}, "Option -alarm_interval needs a value\n"},
      {{"-version"}, "Option -version needs a value\n"},
      {{"-team_name"}, "Option -team_name needs a value\n"},
      {{"-file"}, "-file needs a file name\n"},
      {{"-alarm_interval", "300", "-olcoach_port"}, "Option -olcoach_port needs a value\n"},
  };
  for (const MissingValueCase& c : cases) {
    OptionInfo rec;
    bool accepted = true;
    EXPECT_EQ(Parse(&rec, c.args, &accepted), c.message);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(rec.alarm_interval, 500);
    EXPECT_FLOAT_EQ(rec.version, 4.06f);
    EXPECT_STREQ(rec.team_name, "Vantorella");
  }
}

struct LimitCase {
  std::vector<std::string> args;
  int team_size;
  int cycles_to_store;
  const char* message;
};

TEST(GetOptions, TeamSizeAndCyclesToStoreKeepTheirDefaultsWhenOutOfRange) {
  const LimitCase cases[] = {
      {{"-team_size", "1"}, 1, 3, ""},
      {{"-team_size", "11"}, 11, 3, ""},
      {{"-team_size", "0"}, 11, 3, "team_size 0 is outside 1..11; keeping 11\n"},
      {{"-team_size", "12"}, 11, 3, "team_size 12 is outside 1..11; keeping 11\n"},
      {{"-team_size", "12", "-team_size", "5"}, 5, 3, ""},
      {{"-cycles_to_store", "1"}, 11, 1, ""},
      {{"-cycles_to_store", "5000"}, 11, 5000, ""},
      {{"-cycles_to_store", "0"}, 11, 3, "cycles_to_store 0 is below 1; keeping 3\n"},
      {{"-cycles_to_store", "-4", "-team_size", "-1"},
       11,
       3,
       "team_size -1 is outside 1..11; keeping 11\ncycles_to_store -4 is below 1; keeping 3\n"},
  };
  for (const LimitCase& c : cases) {
    OptionInfo rec;
    EXPECT_EQ(Parse(&rec, c.args), c.message);
    EXPECT_EQ(rec.team_size, c.team_size);
    EXPECT_EQ(rec.cycles_to_store, c.cycles_to_store);
  }
}

TEST(GetOptions, TeamSizeIsCheckedAfterBothPasses) {
  OptionInfo rec;
  // The file's out-of-range values are replaced by the command line's before the ranges are
  // checked, so nothing is reported.
  TempFile file("f", "team_size 20\ncycles_to_store 0\n");
  EXPECT_EQ(Parse(&rec, {"-file", file.path, "-team_size", "7", "-cycles_to_store", "9"}), "");
  EXPECT_EQ(rec.team_size, 7);
  EXPECT_EQ(rec.cycles_to_store, 9);
}

// One configuration file line (or several) and what it leaves behind. A
// message's "F:" stands for the file's path and a colon.
struct FileCase {
  std::string content;
  std::string message;
  int alarm_interval;
  float version;
  const char* team_name;
  int verbose;
  int coach;
};

// The message with each line's leading "F:" replaced by the path and a colon.
std::string WithPath(const std::string& message, const std::string& path) {
  std::string out;
  size_t start = 0;
  while (start < message.size()) {
    size_t end = message.find('\n', start);
    end = end == std::string::npos ? message.size() : end + 1;
    std::string line = message.substr(start, end - start);
    // Only a leading "F:" is replaced. Adding substr(1) keeps the colon, so "F:3: x" becomes the
    // path followed by ":3: x".
    if (line.rfind("F:", 0) == 0) line = path + line.substr(1);
    out += line;
    start = end;
  }
  return out;
}

TEST(ConfigFile, Lines) {
  // "team_name " is 10 characters, so longest_line has 511 characters, the limit, and is read,
  // with its value cut to 19. long_line has 512 characters, so it is reported and skipped, and the
  // line after it is still read.
  const std::string long_text = "team_name " + Repeat('x', 140) + "\n";
  const std::string long_line = "team_name " + Repeat('x', 502) + "\n";
  const std::string longest_line = "team_name " + Repeat('x', 501) + "\n";
  const std::string ignored = "; line ignored\n";
  // In a file, the name ends at a space, tab or colon, and only the first word of the value
  // counts: "Foo Bar" gives "Foo", and extra words are ignored. The value stops at an embedded
  // zero, so "4\0" "00" gives 4. Unlike the command line, a file's on/off option needs a value,
  // while a flag ignores whatever follows it. Lines starting with "#" and blank lines are skipped,
  // but they still count for the reported line numbers.
  const FileCase cases[] = {
      {"alarm_interval 400\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval:400\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval : 400\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"\talarm_interval\t400   trailing words\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 400", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 400\r\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval -3\n", "", -3, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 99999999999\n", "", INT_MAX, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 12abc\n", "F:1: alarm_interval needs a number, not \"12abc\"" + ignored, 500, 4.06f,
       "Vantorella", 1, 0},
      {"alarm_interval abc\n", "F:1: alarm_interval needs a number, not \"abc\"" + ignored, 500, 4.06f,
       "Vantorella", 1, 0},
      {"alarm_interval\n", "F:1: alarm_interval needs a value" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval:\n", "F:1: alarm_interval needs a value" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval", "F:1: alarm_interval needs a value" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval  -\n", "F:1: alarm_interval needs a number, not \"-\"" + ignored, 500, 4.06f,
       "Vantorella", 1, 0},
      {"version 8\n", "", 500, 8.0f, "Vantorella", 1, 0},
      {"version 1e50\n", "", 500, FLT_MAX, "Vantorella", 1, 0},
      {"version 7.5x\n", "F:1: version needs a number, not \"7.5x\"" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {"version x\n", "F:1: version needs a number, not \"x\"" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {"version nan\n", "F:1: version needs a number, not \"nan\"" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {"version -inf\n", "F:1: version needs a number, not \"-inf\"" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {"olcoach_port 0\n", "F:1: olcoach_port needs a port from 1 to 65535, not \"0\"" + ignored, 500, 4.06f,
       "Vantorella", 1, 0},
      {"port 65536\n", "F:1: port needs a port from 1 to 65535, not \"65536\"" + ignored, 500, 4.06f,
       "Vantorella", 1, 0},
      {"team_name Foo Bar\n", "", 500, 4.06f, "Foo", 1, 0},
      {"team_name\n", "F:1: team_name needs a value" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {long_text, "", 500, 4.06f, "xxxxxxxxxxxxxxxxxxx", 1, 0},
      {longest_line, "", 500, 4.06f, "xxxxxxxxxxxxxxxxxxx", 1, 0},
      {long_line + "alarm_interval 400\n", "F:1: line longer than 511 characters; ignored\n", 400, 4.06f,
       "Vantorella", 1, 0},
      {"verbose off\n", "", 500, 4.06f, "Vantorella", 0, 0},
      {"verbose on\n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"verbose:on\n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"verbose 1\n", "", 500, 4.06f, "Vantorella", 0, 0},
      {"verbose\n", "F:1: verbose needs a value" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {"coach\n", "", 500, 4.06f, "Vantorella", 1, 1},
      {"coach 0 anything\n", "", 500, 4.06f, "Vantorella", 1, 1},
      {"\n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"# alarm_interval 400\n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"   \n", "", 500, 4.06f, "Vantorella", 1, 0},
      {" : \n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"   ", "", 500, 4.06f, "Vantorella", 1, 0},
      {"  # alarm_interval 400\n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"no_such_option 1\n", "F:1: unknown option \"no_such_option\"" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {"-alarm_interval 400\n", "F:1: unknown option \"-alarm_interval\"" + ignored, 500, 4.06f, "Vantorella", 1,
       0},
      {"pitch_length 50\n", "F:1: unknown option \"pitch_length\"" + ignored, 500, 4.06f, "Vantorella", 1, 0},
      {std::string("alarm_interval 4\0" "00\n", 20), "", 4, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 400\nalarm_interval 450\n", "", 450, 4.06f, "Vantorella", 1, 0},
      // Every mistake is reported with its line, and the lines after it count.
      {"# shared by the team\n\nbogus 1\nalarm_interval 4x\nversion 8\n  verbose off\nteam_name\ncoach\n",
       "F:3: unknown option \"bogus\"" + ignored + "F:4: alarm_interval needs a number, not \"4x\"" + ignored +
           "F:7: team_name needs a value" + ignored,
       500, 8.0f, "Vantorella", 0, 1},
  };
  for (const FileCase& c : cases) {
    OptionInfo rec;
    TempFile file("f", c.content);
    // accepted starts false, so the check below shows Parse set it.
    bool accepted = false;
    EXPECT_EQ(Parse(&rec, {"-file", file.path}, &accepted), WithPath(c.message, file.path)) << c.content;
    // A mistake in a file never stops the run.
    EXPECT_TRUE(accepted) << c.content;
    EXPECT_EQ(rec.alarm_interval, c.alarm_interval) << c.content;
    EXPECT_EQ(rec.version, c.version) << c.content;
    EXPECT_STREQ(rec.team_name, c.team_name) << c.content;
    EXPECT_EQ(rec.verbose, c.verbose) << c.content;
    EXPECT_EQ(rec.coach, c.coach) << c.content;
  }
}

TEST(ConfigFile, LongTextIsCutToItsField) {
  OptionInfo rec;
  TempFile file("f", "host " + Repeat('h', 90) + "\n");
  EXPECT_EQ(Parse(&rec, {"-file", file.path}), "");
  // A text from a file is cut to the same 51 characters as on the command line.
  EXPECT_EQ(std::string(rec.host), Repeat('h', 51));
}

TEST(Precedence, CommandLineBeatsFilesWhereverFileStands) {
  TempFile file("f", "alarm_interval 400\nport 7000\n");
  OptionInfo rec;
  // Command-line values are applied after every file, so -alarm_interval 300 wins even though it
  // stands before -file. port comes from the file because the command line does not name it.
  EXPECT_EQ(Parse(&rec, {"-alarm_interval", "300", "-file", file.path}), "");
  EXPECT_EQ(rec.alarm_interval, 300);
  EXPECT_EQ(rec.port, 7000);
}

TEST(Precedence, LaterFileBeatsEarlierAndLaterArgumentBeatsEarlier) {
  TempFile first("first", "alarm_interval 400\nport 7000\nolcoach_port 7002\n");
  TempFile second("second", "alarm_interval 450\nport 8000\n");
  OptionInfo rec;
  // Files are read in command-line order and a later one overrides an earlier one. olcoach_port
  // 7002 from the first file loses to the last command-line value, 2.
  EXPECT_EQ(Parse(&rec, {"-file", first.path, "-olcoach_port", "1", "-olcoach_port", "2", "-file", second.path}),
            "");
  EXPECT_EQ(rec.alarm_interval, 450);
  EXPECT_EQ(rec.port, 8000);
  EXPECT_EQ(rec.olcoach_port, 2);
}

TEST(Precedence, UnreadableFileStopsBeforeAnyFileIsRead) {
  std::string missing = std::string(TEST_TMPDIR) + "/no-such-dir/missing.conf";
  TempFile first("first", "alarm_interval 400\n");
  TempFile second("second", "alarm_interval 450\nport 8000\n");
  OptionInfo rec;
  bool accepted = true;
  std::string err =
      Parse(&rec, {"-file", first.path, "-file", missing, "-file", second.path, "-team_name", "Blue"}, &accepted);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(err, "Cannot read the configuration file \"" + missing + "\": No such file or directory\n");
  EXPECT_EQ(rec.alarm_interval, 500);
  EXPECT_EQ(rec.port, 6000);
  EXPECT_STREQ(rec.team_name, "Vantorella");
}

// A mistake on the command line: the one line it writes; the record is
// left as it was.
struct MistakeCase {
  std::vector<std::string> args;
  std::string message;
};

TEST(CommandLine, MistakesStopTheRunWithOneLineAndTheRecordAsItWas) {
  TempFile good("good", "alarm_interval 400\nbogus 1\n");
  const std::string dir = TEST_TMPDIR;
  const std::string unknown = "; -help lists every option\n";
  // The "good" file contains a bad line, but no message for it appears, because a mistake stops
  // the run before any file is read. Ports must lie in 1..65535: a value that is not a number gets
  // the number message, and any number outside the range gets the port message. A directory is
  // refused as a configuration file, and the team graphic must be readable.
  const MistakeCase cases[] = {
      {{"-nonsense_option", "5"}, "Unknown option \"-nonsense_option\"" + unknown},
      {{"-team_name", "Blue", "-olcoach_port", "6002", "-bogus"}, "Unknown option \"-bogus\"" + unknown},
      {{"-file", good.path, "-bogus"}, "Unknown option \"-bogus\"" + unknown},
      {{"-olcoach_port", "abc"}, "Option -olcoach_port needs a number, not \"abc\"\n"},
      {{"-olcoach_port", "60O2"}, "Option -olcoach_port needs a number, not \"60O2\"\n"},
      {{"-olcoach_port", "99999"}, "Option -olcoach_port needs a port from 1 to 65535, not \"99999\"\n"},
      {{"-olcoach_port", "65536"}, "Option -olcoach_port needs a port from 1 to 65535, not \"65536\"\n"},
      {{"-olcoach_port", "0"}, "Option -olcoach_port needs a port from 1 to 65535, not \"0\"\n"},
      {{"-olcoach_port", "-6002"}, "Option -olcoach_port needs a port from 1 to 65535, not \"-6002\"\n"},
      {{"-olcoach_port", "99999999999"}, "Option -olcoach_port needs a port from 1 to 65535, not \"99999999999\"\n"},
      {{"-port", "70000"}, "Option -port needs a port from 1 to 65535, not \"70000\"\n"},
      {{"-coach_port", "0"}, "Option -coach_port needs a port from 1 to 65535, not \"0\"\n"},
      {{"-alarm_interval", "5oo"}, "Option -alarm_interval needs a number, not \"5oo\"\n"},
      {{"-stamina_max", "8000x"}, "Option -stamina_max needs a number, not \"8000x\"\n"},
      {{"-version", "nineteen"}, "Option -version needs a number, not \"nineteen\"\n"},
      {{"-host"}, "Option -host needs a value\n"},
      {{"-file", dir + "/missing.conf"},
       "Cannot read the configuration file \"" + dir + "/missing.conf\": No such file or directory\n"},
      {{"-file", dir}, "Cannot read the configuration file \"" + dir + "\": Is a directory\n"},
      {{"-file", good.path, "-file"}, "-file needs a file name\n"},
      {{"-team_graphic", dir + "/missing.xpm"},
       "Cannot read the team graphic \"" + dir + "/missing.xpm\": No such file or directory\n"},
      {{"-team_graphic"}, "Option -team_graphic needs a value\n"},
  };
  const OptionInfo defaults = Defaults();
  for (const MistakeCase& c : cases) {
    OptionInfo rec;
    bool accepted = true;
    EXPECT_EQ(Parse(&rec, c.args, &accepted), c.message) << c.message;
    EXPECT_FALSE(accepted) << c.message;
    // Not even half_time was converted, nor a file read.
    EXPECT_EQ(rec.half_time, 300) << c.message;
    // Mistakes stop the run before half_time is converted. Putting in the converted default lets
    // SameOptions compare all the other fields against Defaults().
    rec.half_time = defaults.half_time;
    EXPECT_TRUE(SameOptions(rec, defaults)) << c.message;
    EXPECT_EQ(rec.output_directory_given, 0);
    EXPECT_EQ(rec.num_log_fn_words, 0);
  }
}

TEST(CommandLine, PortsFromOneTo65535) {
  OptionInfo rec;
  bool accepted = false;
  // White space around a port is accepted, as it is for other numbers, and both 1 and 65535 lie
  // inside the range.
  EXPECT_EQ(Parse(&rec, {"-olcoach_port", "65535", "-port", "1", "-coach_port", " 6001 "}, &accepted), "");
  EXPECT_TRUE(accepted);
  EXPECT_EQ(rec.olcoach_port, 65535);
  EXPECT_EQ(rec.port, 1);
  EXPECT_EQ(rec.coach_port, 6001);
}

// A version given below 7, on the command line or in a file.
struct VersionCase {
  std::vector<std::string> args;
  std::string file;
  std::string message;
};

TEST(CommandLine, VersionBelowSevenIsToldAndTheRunGoesOn) {
  const std::string tail =
      " is below 7: the server will send neither its parameters nor the player types; the coach goes on with "
      "its options and gives out no types\n";
  const VersionCase cases[] = {
      {{"-version", "6"}, "", "-version 6" + tail},
      {{"-version", "6.5"}, "", "-version 6.5" + tail},
      {{"-version", "4.06"}, "", "-version 4.06" + tail},
      {{"-version", "7"}, "", ""},
      {{"-version", "19"}, "", ""},
      {{}, "", ""},
      {{}, "version 5\n", "-version 5" + tail},
      {{"-version", "19"}, "version 5\n", ""},
      {{"-version", "6", "-analyze_log", "on"}, "", ""},
  };
  for (const VersionCase& c : cases) {
    TempFile file("f", c.file);
    std::vector<std::string> args = c.args;
    // The file is created in every case but passed only when it has content.
    if (!c.file.empty()) args.insert(args.begin(), {"-file", file.path});
    OptionInfo rec;
    bool accepted = false;
    EXPECT_EQ(Parse(&rec, args, &accepted), c.message) << c.message;
    EXPECT_TRUE(accepted);
  }
}

// A UDP socket of the test on 127.0.0.1, at a port that the system picks.
class Listener {
public:
  Listener() {
    // Binding to port 0 of the zeroed address lets the system pick a port, and getsockname reads
    // it back. If any step fails, port_ stays -1, which the test asserts against.
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) == 0)
      port_ = ntohs(local.sin_port);
  }
  ~Listener() {
    if (fd_ >= 0) close(fd_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int port() const { return port_; }
  // Whether a datagram is waiting or comes within the time.
  bool Received(int timeout_ms) {
    pollfd waiting = {fd_, POLLIN, 0};
    // poll returns 1 when the one descriptor is readable. A timeout (0) and an error (-1) both
    // count as nothing received.
    return poll(&waiting, 1, timeout_ms) == 1;
  }

private:
  int fd_;
  int port_ = -1;
};

// The real program: each mistake ends it with status 1 and one line on
// standard error before it sends anything to the server that the rest of
// its command line names.
TEST(CommandLine, ProgramStopsBeforeSendingAnything) {
  Listener server;
  ASSERT_GT(server.port(), 0);
  const std::string port = std::to_string(server.port());
  const std::string missing = std::string(TEST_TMPDIR) + "/missing.conf";
  const std::vector<std::vector<std::string>> mistakes = {
      {"-nonsense_option", "5"},
      {"-alarm_interval", "abc"},
      {"-port", "99999"},
      {"-file", missing},
      {"-team_graphic", std::string(TEST_TMPDIR) + "/missing.xpm"},
  };
  for (const std::vector<std::string>& mistake : mistakes) {
    // The mistake comes after valid options. -version 19 avoids the version notice, so the
    // mistake's line should be the only one on standard error.
    std::vector<std::string> args = {COACH_BIN, "-host", "127.0.0.1", "-olcoach_port", port, "-version", "19"};
    args.insert(args.end(), mistake.begin(), mistake.end());
    std::string out_path = TestFilePath("mistake.out");
    std::string err_path = TestFilePath("mistake.err");
    {
      // The inner braces end the ChildProcess before its output files are read.
      ChildProcess coach(args, out_path, err_path);
      ASSERT_TRUE(coach.started());
      ASSERT_TRUE(coach.Wait(10000)) << mistake[0];
      EXPECT_EQ(coach.exit_code(), ES_Setup) << mistake[0];
    }
    std::vector<std::string> lines = ReadLines(err_path);
    EXPECT_EQ(lines.size(), 1u) << mistake[0] << ": " << ReadFile(err_path);
    EXPECT_EQ(ReadFile(out_path), "") << mistake[0];
    // The program has ended: what it sent would be waiting already.
    EXPECT_FALSE(server.Received(200)) << mistake[0];
    // The files are removed in each round, since every round reuses the same names.
    unlink(out_path.c_str());
    unlink(err_path.c_str());
  }
}

TEST(Help, ListsEveryOptionWithKindAndDefault) {
  testing::internal::CaptureStdout();
  PrintOptionHelp("coach");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Usage: coach ", 0), 0u);
  for (const OptionEntry* e = option_table; e->name[0] != '\0'; e++)
    EXPECT_NE(out.find("\n  -" + std::string(e->name) + " "), std::string::npos) << e->name;
  const char* lines[] = {
      "  -alarm_interval                  int     500\n",
      "  -version                         float   4.06\n",
      "  -team_name                       text    \"Vantorella\"\n",
      "  -log_fn                          text    \"\"\n",
      "  -coach_setplays                  on/off  on\n",
      "  -analyze_log                     on/off  off\n",
      "  -coach                           flag    0\n",
  };
  for (const char* line : lines) EXPECT_NE(out.find(line), std::string::npos) << line;
}

TEST(Help, ProgramPrintsHelpAndExitsZero) {
  // Both spellings print the help. All of the output is read before pclose, so the child cannot
  // block on a full pipe, and its exit status must be 0.
  for (const char* flag : {"-help", "--help"}) {
    std::string command = std::string(COACH_BIN) + " " + flag;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) out.append(buf, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << flag;
    EXPECT_EQ(WEXITSTATUS(status), 0) << flag;
    EXPECT_NE(out.find("Usage: "), std::string::npos) << flag;
    EXPECT_NE(out.find("-record_messages"), std::string::npos) << flag;
  }
}

}  // namespace
