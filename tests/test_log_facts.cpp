// What the replay takes from a log beyond its frames: the ball's travel
// that only a kick explains, substitutions recorded as messages, the
// teams' colours, and the parameters with where each came from.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <sys/stat.h>

#include <string>

#include "coach/kickdetect.h"
#include "core/core.h"
#include "helpers/log_to_v2.h"
#include "helpers/memory_fixture.h"
#include "helpers/process.h"
#include "replay/logfile.h"
#include "report/report.h"

namespace {

struct TravelCase {
  const char* what;
  Vector at[3];
  float step;
  bool kicked;
};

// Decay 0.94, ball_rand 0.05; positions in sixteenths or exact.
const TravelCase kTravels[] = {
    {"rolling free, exact", {{0, 0}, {2, 0}, {3.88f, 0}}, 0, false},
    {"rolling free within the noise", {{0, 0}, {2, 0}, {3.95f, 0.08f}}, 0, false},
    {"rolling free, rounded to 1/16", {{0, 0}, {2, 0}, {3.9375f, 0.0625f}}, 0.0625f, false},
    {"lying still", {{5, 5}, {5, 5}, {5, 5}}, 0.0625f, false},
    {"stopped dead", {{0, 0}, {2, 0}, {2.0625f, 0}}, 0.0625f, true},
    {"kicked from still", {{5, 5}, {5, 5}, {5.5f, 5}}, 0.0625f, true},
    {"turned sideways", {{0, 0}, {1, 0}, {1.94f, 0.5f}}, 0.0625f, true},
    {"a small touch, 0.2 m off its way", {{0, 0}, {0.5625f, 0}, {1.25f, 0}}, 0.0625f, true},
};

TEST(LogFacts, BallTravelThatOnlyAKickExplains) {
  for (const TravelCase& c : kTravels) {
    BallTrack track = {{c.at[0], c.at[1], c.at[2]}};
    EXPECT_EQ(BallTravelChanged(track, {0.94f, 0.05f, c.step}), c.kicked) << c.what;
  }
}

struct TypeCase {
  const char* text;
  bool taken;
  TeamSide side;
  int number, type;
};

const TypeCase kTypes[] = {
    {"(change_player_type l 7 3)", true, TS_Left, 7, 3},
    {"(change_player_type r 11 17)", true, TS_Right, 11, 17},
    {"(change_player_type r 1 goalie)", false, TS_None, 0, 0},
    {"(change_player_type x 7 3)", false, TS_None, 0, 0},
    {"(change_player_type l 12 3)", false, TS_None, 0, 0},
    {"(change_player_type l 7 3", false, TS_None, 0, 0},
    {"(change_player_type l 7 -1)", false, TS_None, 0, 0},
    {"Recv Team_Coach: (change_player_type 2 12)", false, TS_None, 0, 0},
    // Past an int: refused, not wrapped.
    {"(change_player_type l 7 99999999999)", false, TS_None, 0, 0},
    {"(change_player_type l 4294967303 3)", false, TS_None, 0, 0},
};

TEST(LogFacts, SubstitutionMessages) {
  for (const TypeCase& c : kTypes) {
    TeamSide side = TS_None;
    int number = 0, type = 0;
    bool taken = ParseTypeChange(c.text, strlen(c.text), &side, &number, &type);
    EXPECT_EQ(taken, c.taken) << c.text;
    if (!taken || !c.taken) continue;
    EXPECT_EQ(side, c.side) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_EQ(type, c.type) << c.text;
  }
}

struct ColourCase {
  const char* own;
  const char* left;
  const char* right;
  int left_colour;
};

// The -team_name team keeps the first colour on either side; between two
// other teams the name first in byte order has it.
const ColourCase kColours[] = {
    {"Vantorella", "Vantorella", "Rivals", 0},
    {"Vantorella", "Rivals", "Vantorella", 1},
    {"Vantorella", "Alpha", "Beta", 0},
    {"Vantorella", "Beta", "Alpha", 1},
};

TEST(LogFacts, EachTeamKeepsItsColour) {
  for (const ColourCase& c : kColours) {
    Memory* m = BuildMemory({"-team_name", c.own});
    ASSERT_NE(m, nullptr);
    snprintf(m->left_team_name, sizeof m->left_team_name, "%s", c.left);
    snprintf(m->right_team_name, sizeof m->right_team_name, "%s", c.right);
    EXPECT_EQ(TeamColourOf(*m, TS_Left), c.left_colour) << c.left << " - " << c.right;
    EXPECT_EQ(TeamColourOf(*m, TS_Right), 1 - c.left_colour) << c.left << " - " << c.right;
  }
}

TEST(LogFacts, ATeamThatNeverKickedHasNoPossession) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->analysis.possession[TS_Left] = 80;
  m->analysis.possession[TS_Right] = 20;
  m->analysis.kicks[TS_Left][4] = 3;
  ReportTeam team[2];
  BuildReportTeams(*m, team);
  EXPECT_EQ(team[TS_Right].figure[TF_PossessionCycles], 0);
  EXPECT_EQ(team[TS_Right].figure[TF_PossessionShare], 0);
  EXPECT_EQ(team[TS_Left].figure[TF_PossessionShare], 1);
}

// The report of a fixture replayed by the coach program.
struct Replayed {
  std::string err, out;
  simdjson::dom::element report;
};

Replayed ReplayFixture(const char* fixture, simdjson::dom::parser* parser) {
  std::string folder = TestFilePath(std::string("facts_") + fixture);
  ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", std::string(FIXTURES_DIR) + "/logs/" + fixture,
                      "-output_directory", folder},
                     folder + ".out", folder + ".err");
  EXPECT_TRUE(coach.Wait(30000));
  std::string name = std::string(fixture).substr(0, std::string(fixture).find('.'));
  return {ReadFile(folder + ".err"), ReadFile(folder + ".out"), parser->load(folder + "/" + name + ".json")};
}

// Version 2 carries no parameters: the ball's decay and the half's length
// are estimated from its frames, the rest are the options', and one line
// says so; version 3 carries them.
TEST(LogFacts, ParametersAndWhereTheyCameFrom) {
  simdjson::dom::parser p2, p3;
  Replayed v2 = ReplayFixture("v2.rcg", &p2);
  simdjson::dom::element sources = v2.report["parameter_sources"];
  EXPECT_EQ(std::string_view(sources["ball_decay"]), "estimated");
  EXPECT_EQ(std::string_view(sources["half_time"]), "estimated");
  EXPECT_EQ(std::string_view(sources["stamina_max"]), "options");
  EXPECT_NEAR(double(v2.report["parameters"]["ball_decay"]), 0.94, 0.005);
  EXPECT_EQ(int64_t(v2.report["parameters"]["half_time"]), 600);
  EXPECT_NE(v2.err.find("Parameters not in the log: estimated from the game: ball_decay 0.9"), std::string::npos)
      << v2.err;
  EXPECT_NE(v2.out.find("  parameters: estimated from the game: ball_decay"), std::string::npos) << v2.out;
  // The end of the first half is on the time line.
  EXPECT_EQ(int64_t(v2.report["timeline"]["half_ends"].at(0)), 600);

  Replayed v3 = ReplayFixture("v3.rcg", &p3);
  EXPECT_EQ(std::string_view(v3.report["parameter_sources"]["ball_decay"]), "log");
  EXPECT_EQ(std::string_view(v3.report["parameter_sources"]["half_time"]), "log");
}

// The substitutions recorded as messages reach the events and the
// players' types; a player never changed is of the default type.
TEST(LogFacts, Version2SubstitutionsAndTypes) {
  simdjson::dom::parser parser;
  Replayed v2 = ReplayFixture("v2.rcg", &parser);
  int substitutions = 0;
  for (simdjson::dom::element e : v2.report["events"]["list"].get_array()) {
    if (std::string_view(e["kind"]) != "substitution") continue;
    substitutions++;
    EXPECT_EQ(std::string_view(e["side"]), "right");
    EXPECT_GT(int64_t(e["time"]), 0);
  }
  EXPECT_EQ(substitutions, 2);
  for (const char* side : {"left", "right"})
    for (simdjson::dom::element p : v2.report["players"][side].get_array()) EXPECT_TRUE(p["type"].is_int64()) << side;
  // (change_player_type r 2 12) before the kick-off.
  EXPECT_EQ(int64_t(v2.report["players"]["right"].at(1)["type"]), 12);
  EXPECT_EQ(int64_t(v2.report["players"]["right"].at(0)["type"]), 0);
}

// A version 2 log whose states mark no kick: kicks come from the
// positions, and those both teams could have made are counted.
TEST(LogFacts, KicksFromPositionsSayWhichEitherTeamCouldHaveMade) {
  std::string folder = TestFilePath("facts_positions");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::string log = folder + "/positions.rcg";
  ASSERT_TRUE(WriteLogAsV2(std::string(FIXTURES_DIR) + "/logs/v3.rcg", log, false));
  ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", log, "-output_directory", folder},
                     folder + ".out", folder + ".err");
  ASSERT_TRUE(coach.Wait(30000));
  simdjson::dom::parser parser;
  simdjson::dom::element report = parser.load(folder + "/positions.json");
  EXPECT_EQ(std::string_view(report["kicks_from"]), "detection");
  int64_t either = int64_t(report["kicks_either"]);
  // The game has such kicks: a ball between players of both teams.
  EXPECT_GT(either, 0);
  EXPECT_LE(either, int64_t(report["teams"]["left"]["kicks"]));
  EXPECT_LE(either, int64_t(report["teams"]["right"]["kicks"]));
  std::string out = ReadFile(folder + ".out");
  EXPECT_NE(out.find("    of them, either team's   " + std::to_string(either)), std::string::npos) << out;
  EXPECT_EQ(std::string_view(report["parameter_sources"]["ball_decay"]), "estimated");
  EXPECT_NEAR(double(report["parameters"]["ball_decay"]), 0.94, 0.01);
}

}  // namespace
