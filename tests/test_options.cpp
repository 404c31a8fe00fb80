// Options: defaults, configuration files, the command line, their
// precedence, every message, and the -help listing.
#include <gtest/gtest.h>

#include <cmath>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "options/MemOption.h"

namespace {

// Runs GetOptions on rec with the given arguments (the program name is
// added in front) and returns what it wrote to standard error.
std::string Parse(OptionInfo* rec, std::vector<std::string> args) {
  args.insert(args.begin(), "coach");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  rec->GetOptions(static_cast<int>(args.size()), argv.data());
  return testing::internal::GetCapturedStderr();
}

// A configuration file in the test's temporary folder, removed at the end.
struct TempFile {
  std::string path;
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
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST(OptionTable, NamesEveryFieldOnceWithItsSize) {
  std::set<std::string> names;
  size_t count = 0;
  for (const OptionEntry* e = option_table; e->name[0] != '\0'; e++, count++) {
    EXPECT_TRUE(names.insert(e->name).second) << e->name;
    EXPECT_LE(strlen(e->name), 31u);
    EXPECT_LE(e->offset + e->size, sizeof(OptionInfo)) << e->name;
    if (e->kind != OK_Text) {
      EXPECT_EQ(e->size, 4u) << e->name;
    }
  }
  EXPECT_EQ(count, 139u);
  EXPECT_EQ(names.count("pitch_length"), 0u);
}

TEST(GetOptions, NoArgumentsKeepTheDefaultsAndConvertHalfTime) {
  OptionInfo rec;
  EXPECT_EQ(Parse(&rec, {}), "");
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
  std::string err = Parse(&rec, {"-pitch_length", "50"});
  EXPECT_EQ(err, "Unrecognized Option : -pitch_length\nUnrecognized Option : 50\n");
  EXPECT_FLOAT_EQ(rec.pitch_length, 105.0f);
}

struct HalfTimeCase {
  const char* half_time;
  const char* simulator_step;
  int expected;
  const char* message;
};

TEST(GetOptions, HalfTimeBecomesCycles) {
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
  const OnOffCase cases[] = {
      {{"-verbose", "off"}, 0, "Vantorella", ""},
      {{"-verbose", "on"}, 1, "Vantorella", ""},
      {{"-verbose", "1"}, 0, "Vantorella", ""},
      {{"-verbose", "ON"}, 0, "Vantorella", ""},
      {{"-verbose", ""}, 0, "Vantorella", ""},
      {{"-verbose", "off", "-verbose"}, 1, "Vantorella", ""},
      {{"-verbose", "-team_name", "Blue"}, 1, "Blue", ""},
      {{"-verbose", "-1"}, 1, "Vantorella", "Unrecognized Option : -1\n"},
  };
  for (const OnOffCase& c : cases) {
    OptionInfo rec;
    rec.verbose = 7;
    std::string err = Parse(&rec, c.args);
    EXPECT_EQ(rec.verbose, c.verbose) << c.args.size() << " " << c.args.back();
    EXPECT_STREQ(rec.team_name, c.team_name);
    EXPECT_EQ(err, c.message);
  }
}

TEST(GetOptions, FlagTakesNoValue) {
  OptionInfo rec;
  std::string err = Parse(&rec, {"-coach", "0", "-wind_none"});
  EXPECT_EQ(rec.coach, 1);
  EXPECT_EQ(rec.wind_none, 1);
  EXPECT_EQ(err, "Unrecognized Option : 0\n");
}

TEST(GetOptions, AnyFirstCharacterIntroducesAnOption) {
  OptionInfo rec;
  EXPECT_EQ(Parse(&rec, {"+team_name", "Red", "xalarm_interval", "250"}), "");
  EXPECT_STREQ(rec.team_name, "Red");
  EXPECT_EQ(rec.alarm_interval, 250);
}

TEST(GetOptions, UnrecognizedArguments) {
  OptionInfo rec;
  std::string err = Parse(&rec, {"-bogus", "-", "", "--team_name", "-Team_name", "-alarm_interval", "9"});
  EXPECT_EQ(err,
            "Unrecognized Option : -bogus\n"
            "Unrecognized Option : -\n"
            "Unrecognized Option : \n"
            "Unrecognized Option : --team_name\n"
            "Unrecognized Option : -Team_name\n");
  EXPECT_EQ(rec.alarm_interval, 9);
  EXPECT_STREQ(rec.team_name, "Vantorella");
}

struct IntCase {
  const char* text;
  int expected;
  bool number;  // false: reported, and the option keeps its value
};

TEST(GetOptions, IntValuesOnTheCommandLine) {
  const IntCase cases[] = {
      {"42", 42, true},        {"  42", 42, true},     {"\t-7", -7, true},  {"+5", 5, true},
      {"12abc", 12, true},     {"abc", 200, false},    {"", 200, false},    {"-", 200, false},
      {"- 3", 200, false},     {"2147483647", INT_MAX, true},              {"2147483648", INT_MAX, true},
      {"-2147483648", INT_MIN, true},                  {"-99999999999999999999", INT_MIN, true},
      {"99999999999999999999999999", INT_MAX, true},   {"007", 7, true},
  };
  for (const IntCase& c : cases) {
    OptionInfo rec;
    std::string report = c.number ? "" : std::string("Illegal value for -epoch_length: ") + c.text + "\n";
    EXPECT_EQ(Parse(&rec, {"-epoch_length", c.text}), report) << c.text;
    EXPECT_EQ(rec.epoch_length, c.expected) << c.text;
  }
}

struct FloatCase {
  const char* text;
  float expected;  // NAN: reported, and the option keeps its value
};

TEST(GetOptions, FloatValuesOnTheCommandLine) {
  const FloatCase cases[] = {
      {"8", 8.0f},         {" 7.5", 7.5f},      {"-0.25", -0.25f},   {".5", 0.5f},
      {"5.", 5.0f},        {"+2", 2.0f},        {"1e3", 1000.0f},    {"2.5E-1", 0.25f},
      {"3e", 3.0f},        {"1.5abc", 1.5f},    {"abc", NAN},        {"", NAN},
      {"nan", NAN},        {"inf", NAN},        {"-infinity", NAN},  {"0x10", 0.0f},
      {"0X1p4", 0.0f},     {".", NAN},          {"-.e1", NAN},       {"1e39", FLT_MAX},
      {"-1e39", -FLT_MAX}, {"1e999", FLT_MAX},  {"-1e999", -FLT_MAX}, {"1e-999", 0.0f},
  };
  for (const FloatCase& c : cases) {
    OptionInfo rec;
    bool number = !std::isnan(c.expected);
    std::string report = number ? "" : std::string("Illegal value for -version: ") + c.text + "\n";
    EXPECT_EQ(Parse(&rec, {"-version", c.text}), report) << c.text;
    EXPECT_EQ(rec.version, number ? c.expected : 4.06f) << c.text;
  }
}

TEST(GetOptions, TextValuesAreTakenWholeAndCutToTheField) {
  OptionInfo rec;
  std::string long_host = Repeat('h', 300);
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
  const MissingValueCase cases[] = {
      {{"-alarm_interval"}, "Option -alarm_interval needs a value; ignored\n"},
      {{"-version"}, "Option -version needs a value; ignored\n"},
      {{"-team_name"}, "Option -team_name needs a value; ignored\n"},
      {{"-file"}, "-file needs a file name; ignored\n"},
  };
  for (const MissingValueCase& c : cases) {
    OptionInfo rec;
    EXPECT_EQ(Parse(&rec, c.args), c.message);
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
  TempFile file("f", "team_size 20\ncycles_to_store 0\n");
  EXPECT_EQ(Parse(&rec, {"-file", file.path, "-team_size", "7", "-cycles_to_store", "9"}), "");
  EXPECT_EQ(rec.team_size, 7);
  EXPECT_EQ(rec.cycles_to_store, 9);
}

// One configuration file line (or several) and what it leaves behind.
struct FileCase {
  std::string content;
  std::string message;
  int alarm_interval;
  float version;
  const char* team_name;
  int verbose;
  int coach;
};

TEST(ConfigFile, Lines) {
  const std::string long_line = "team_name " + Repeat('x', 140) + "\n";
  const FileCase cases[] = {
      {"alarm_interval 400\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval:400\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval : 400\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"\talarm_interval\t400   trailing words\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 400", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 400\r\n", "", 400, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 12abc\n", "", 12, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval -3\n", "", -3, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 99999999999\n", "", INT_MAX, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval abc\n", "Illegal line2 (alarm_interval) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval\n", "Illegal line2 (alarm_interval) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval:\n", "Illegal line2 (alarm_interval) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval", "Illegal line2 (alarm_interval) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval  -\n", "Illegal line2 (alarm_interval) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"version 8\n", "", 500, 8.0f, "Vantorella", 1, 0},
      {"version 7.5x\n", "", 500, 7.5f, "Vantorella", 1, 0},
      {"version 1e50\n", "", 500, FLT_MAX, "Vantorella", 1, 0},
      {"version x\n", "Illegal line2 (version) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"version nan\n", "Illegal line2 (version) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"version -inf\n", "Illegal line2 (version) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"team_name Foo Bar\n", "", 500, 4.06f, "Foo", 1, 0},
      {"team_name\n", "Illegal line2 (team_name) \n", 500, 4.06f, "Vantorella", 1, 0},
      {long_line, "Illegal line3 (" + Repeat('x', 51) + ") \n", 500, 4.06f,
       "xxxxxxxxxxxxxxxxxxx", 1, 0},
      {"verbose off\n", "", 500, 4.06f, "Vantorella", 0, 0},
      {"verbose on\n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"verbose:on\n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"verbose 1\n", "", 500, 4.06f, "Vantorella", 0, 0},
      {"verbose\n", "Illegal line2 (verbose) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"coach\n", "", 500, 4.06f, "Vantorella", 1, 1},
      {"coach 0 anything\n", "", 500, 4.06f, "Vantorella", 1, 1},
      {"\n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"# alarm_interval 400\n", "", 500, 4.06f, "Vantorella", 1, 0},
      {"   \n", "Illegal LINE :    \n", 500, 4.06f, "Vantorella", 1, 0},
      {" : \n", "Illegal LINE :    \n", 500, 4.06f, "Vantorella", 1, 0},
      {"   ", "Illegal LINE :    \n", 500, 4.06f, "Vantorella", 1, 0},
      {"  # alarm_interval 400\n", "Illegal line3 (#) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"no_such_option 1\n", "Illegal line3 (no_such_option) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"-alarm_interval 400\n", "Illegal line3 (-alarm_interval) \n", 500, 4.06f, "Vantorella", 1, 0},
      {"pitch_length 50\n", "Illegal line3 (pitch_length) \n", 500, 4.06f, "Vantorella", 1, 0},
      {std::string("alarm_interval 4\0" "00\n", 20), "", 4, 4.06f, "Vantorella", 1, 0},
      {"alarm_interval 400\nalarm_interval 450\n", "", 450, 4.06f, "Vantorella", 1, 0},
  };
  for (const FileCase& c : cases) {
    OptionInfo rec;
    TempFile file("f", c.content);
    EXPECT_EQ(Parse(&rec, {"-file", file.path}), c.message) << c.content;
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
  EXPECT_EQ(std::string(rec.host), Repeat('h', 51));
}

TEST(Precedence, CommandLineBeatsFilesWhereverFileStands) {
  TempFile file("f", "alarm_interval 400\nport 7000\n");
  OptionInfo rec;
  EXPECT_EQ(Parse(&rec, {"-alarm_interval", "300", "-file", file.path}), "");
  EXPECT_EQ(rec.alarm_interval, 300);
  EXPECT_EQ(rec.port, 7000);
}

TEST(Precedence, LaterFileBeatsEarlierAndLaterArgumentBeatsEarlier) {
  TempFile first("first", "alarm_interval 400\nport 7000\nolcoach_port 7002\n");
  TempFile second("second", "alarm_interval 450\nport 8000\n");
  OptionInfo rec;
  EXPECT_EQ(Parse(&rec, {"-file", first.path, "-olcoach_port", "1", "-olcoach_port", "2", "-file", second.path}),
            "");
  EXPECT_EQ(rec.alarm_interval, 450);
  EXPECT_EQ(rec.port, 8000);
  EXPECT_EQ(rec.olcoach_port, 2);
}

TEST(Precedence, UnopenableFileStopsTheFilesButNotTheCommandLine) {
  std::string missing = std::string(TEST_TMPDIR) + "/no-such-dir/missing.conf";
  TempFile second("second", "alarm_interval 450\nport 8000\n");
  OptionInfo rec;
  std::string err = Parse(&rec, {"-file", missing, "-file", second.path, "-team_name", "Blue"});
  EXPECT_EQ(err, "cat't open config file " + missing + "\n");
  EXPECT_EQ(rec.alarm_interval, 500);
  EXPECT_EQ(rec.port, 6000);
  EXPECT_STREQ(rec.team_name, "Blue");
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
