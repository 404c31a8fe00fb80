// The live page's snapshot and what hands it over: a snapshot holds what
// the coach knows, its JSON text is whole and at most 2 KB on the event
// stream whatever the figures (from outside: names, places, counts), the
// three slots never give the reader a torn or older snapshot, and the
// report of a game whose every record is full fits the board's room.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "helpers/memory_fixture.h"
#include "helpers/process.h"
#include "live/board.h"
#include "live/snapshot.h"

namespace {

std::string Json(const LiveSnapshot& s) {
  char text[LIVE_JSON_MAX];
  size_t n = WriteLiveSnapshotJson(s, text, sizeof text);
  return std::string(text, n);
}

TEST(LiveSnapshot, HoldsWhatTheCoachKnows) {
  Memory* coach = BuildMemory({"-team_name", "Vantorella"});
  ASSERT_NE(coach, nullptr);
  coach->BeginNewCycle(1234);
  coach->play_mode = PM_Free_Kick_Right;
  coach->SetBallInfo(Vector(1.5f, -2.25f), Vector(0, 0));
  coach->SetPlayerInfo("Rivals", 4, Vector(-3, 7), Vector(0, 0), -150, 0);
  coach->SetPlayerInfo("Vantorella", 9, Vector(10.3f, -5), Vector(0, 0), 30, 0);
  coach->my_side = TS_Right;
  coach->their_side = TS_Left;
  coach->analysis.score[TS_Left] = 2;
  coach->analysis.score[TS_Right] = 1;
  coach->analysis.types[TS_Right][9] = 12;
  coach->analysis.possession[TS_Left] = 30;
  coach->analysis.possession[TS_Right] = 10;
  coach->analysis.kicks[TS_Left][4] = 3;
  coach->analysis.kicks[TS_Right][9] = 5;
  coach->cards.shown[TS_Left][4] = CARD_YELLOW;
  coach->status_cycle[9] = 1200;
  coach->recovery[9] = 0.875f;
  coach->stamina[9] = coach->stamina_max / 2;
  coach->analysis.team_shots[TS_Right] = 3;
  coach->analysis.team_goals_from_shots[TS_Right] = 1;
  coach->says_made = 28;
  coach->subs_left = 2;
  // The Rivals in their second period, lines told; the own team in its
  // first, with too little play to tell.
  TeamFormation& rivals = coach->formation.team[TS_Left];
  rivals.count = 2;
  rivals.periods[1].from = 3000;
  snprintf(rivals.periods[1].lines, FORMATION_LINES, "%s", "4-4-2");
  rivals.periods[1].players[2] = {FL_Defence, -35.4f, -20, 4.6f, 6.2f};
  rivals.periods[1].players[11] = {FL_Attack, 12, -0.4f, 9, 7};
  rivals.revision = 3;
  coach->formation.team[TS_Right].count = 1;
  coach->formation.team[TS_Right].revision = 1;

  LiveSnapshot s = {};
  FillLiveSnapshot(*coach, &s);
  EXPECT_EQ(s.cycle, 1234);
  int players = 0;
  for (const LiveSlot& slot : s.slot) players += slot.side != TS_None;
  EXPECT_EQ(players, 2);
  EXPECT_STREQ(s.name[TS_Left], "Rivals");
  EXPECT_STREQ(s.name[TS_Right], "Vantorella");
  // The own team is blue whatever its side.
  EXPECT_STREQ(s.colour[TS_Right], "#2b6cd4");
  EXPECT_STREQ(s.colour[TS_Left], "#d7332b");

  simdjson::dom::parser parser;
  simdjson::dom::element root;
  std::string json = Json(s);
  ASSERT_EQ(parser.parse(json).get(root), simdjson::SUCCESS) << json;
  EXPECT_EQ(json.find("{\"cycle\":1234,\"play_mode\":\"free_kick_r\",\"final\":false,\"own_side\":\"right\","
                      "\"ball\":[1.50,-2.25],\"subs_left\":2,"),
            0u)
      << json;
  EXPECT_NE(json.find("\"says_left\":100,\"events\":0,"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"side\":\"left\",\"name\":\"Rivals\",\"colour\":\"#d7332b\",\"score\":2,\"possession\":0.750,"
                      "\"kicks\":3,\"shots\":0,\"goals_from_shots\":0,\"formation\":{\"period\":2,\"from\":3000,"
                      "\"lines\":\"4-4-2\",\"players\":[null,[2,-35,-20],null,null,null,null,null,null,null,null,[4,12,0]]},"
                      "\"players\":[[4,-3.0,7.0,-150,null,null,null,null,1]]}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"side\":\"right\",\"name\":\"Vantorella\",\"colour\":\"#2b6cd4\",\"score\":1,"
                      "\"possession\":0.250,\"kicks\":5,\"shots\":3,\"goals_from_shots\":1,\"formation\":{\"period\":1,"
                      "\"from\":0,\"lines\":null,\"players\":[null,null,null,null,null,null,null,null,null,null,"
                      "null]},\"players\":[[9,10.3,-5.0,"
                      "30,12,null,0.88,0.50,0]]}"),
            std::string::npos)
      << json;
  // Says spent: none left, whatever the count.
  coach->says_spent = TRUE;
  FillLiveSnapshot(*coach, &s);
  EXPECT_EQ(s.says_left, 0);
  // A formation is copied again only once the watch has worked it out
  // again.
  snprintf(rivals.periods[1].lines, FORMATION_LINES, "%s", "4-5-1");
  FillLiveSnapshot(*coach, &s);
  EXPECT_STREQ(s.formation[TS_Left].lines, "4-4-2");
  rivals.revision++;
  FillLiveSnapshot(*coach, &s);
  EXPECT_STREQ(s.formation[TS_Left].lines, "4-5-1");
}

// Every figure at its widest, names that escape to twice their length,
// places and shares that are no numbers or far off the field, both teams'
// formations with every player in the lines.
TEST(LiveSnapshot, LargestSnapshotIsWholeJsonWithinTwoKilobytesOnTheStream) {
  LiveSnapshot s;
  memset(&s, 0, sizeof s);
  s.sequence = ~0ull;
  s.cycle = INT_MAX;
  s.play_mode = PM_Foul_Multiple_Attack_Right;
  s.own_side = TS_Left;
  s.final = true;
  s.ball_x = -FLT_MAX;
  s.ball_y = NAN;
  s.per_side = 11;
  s.stamina_max = FLT_MIN;
  for (int side = 0; side < 2; side++) {
    memset(s.name[side], '"', LIVE_TEAM_NAME - 1);
    s.name[side][LIVE_TEAM_NAME - 1] = '\0';
    s.colour[side] = "#2b6cd4";
    s.possession[side] = INT_MIN;
    s.score[side] = s.kicks[side] = s.shots[side] = s.goals_from_shots[side] = INT_MAX;
    for (int n = 0; n < ANALYSIS_PLAYERS; n++) s.type[side][n] = INT_MIN + 1;
    for (int n = 0; n < TI_TEAM; n++) s.type_found[side][n] = INT_MAX;
    for (int n = 0; n < PLAYER_ARRAY; n++) s.card[side][n] = CHAR_MIN;
    s.formation_periods[side] = INT_MAX;
    FormationPeriod& f = s.formation[side];
    f.from = INT_MAX;
    memset(f.lines, '9', FORMATION_LINES - 1);
    for (FormationPlayer& p : f.players) p = {FL_Attack, -FLT_MAX, -1e30f, -FLT_MAX, INFINITY};
  }
  for (int i = 0; i < LIVE_SLOTS; i++) {
    LiveSlot& p = s.slot[i];
    p.side = i / 11;
    p.x = -FLT_MAX;
    p.y = -1e30f;
    p.body = i % 2 ? INFINITY : -999.5f;
  }
  for (int n = 0; n < PLAYER_ARRAY; n++) {
    s.status_cycle[n] = 0;
    s.recovery[n] = -FLT_MAX;
    s.stamina[n] = n % 2 ? NAN : FLT_MAX;
  }
  s.events = s.subs_left = s.says_left = INT_MAX;
  std::string json = Json(s);
  ASSERT_FALSE(json.empty()) << "the largest snapshot does not fit";
  std::string event = "data: " + json + "\n\n";
  EXPECT_LE(event.size(), 2048u);
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  EXPECT_EQ(parser.parse(json).get(root), simdjson::SUCCESS) << json;
  printf("the largest snapshot: %zu bytes on the event stream\n", event.size());
}

// A writer publishing as fast as it can, a reader taking: every snapshot
// the reader holds is whole (all its words the same) and none is older
// than the one it held before.
TEST(LiveSnapshot, ThreeSlotsNeverTearNorGoBack) {
  struct Slot {
    unsigned long long words[64];
  };
  static TripleBuffer<Slot> slots;
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (unsigned long long n = 1; !stop; n++) {
      Slot& s = slots.Back();
      for (unsigned long long& w : s.words) w = n;
      slots.Publish();
    }
  });
  unsigned long long last = 0;
  int taken = 0;
  // Until the reader has taken many (a busy machine may give the writer
  // little time).
  for (long long until = MonotonicMs() + 5000; MonotonicMs() < until && taken < 1000;) {
    if (!slots.Take()) continue;
    const Slot& s = slots.Front();
    for (unsigned long long w : s.words) ASSERT_EQ(w, s.words[0]);
    ASSERT_GT(s.words[0], last);
    last = s.words[0];
    taken++;
  }
  stop = true;
  writer.join();
  EXPECT_GE(taken, 10);
}

// Every record of the coach full, names at their longest, every period of
// both teams' formations: the report so far fits the board's room in both
// forms.
TEST(LiveBoard, ReportOfFullRecordsFits) {
  Memory* coach = BuildMemory({"-team_name", "VantorellaVantorell"});
  ASSERT_NE(coach, nullptr);
  snprintf(coach->left_team_name, sizeof coach->left_team_name, "%s", "VantorellaVantorell");
  snprintf(coach->right_team_name, sizeof coach->right_team_name, "%s", "<Rivals&Rivals'\">");
  GameAnalysis& a = coach->analysis;
  a.frames = 999999;
  a.first_time = 1;
  a.last_time = 999999;
  for (int i = 0; i < MAX_MODE_CHANGES; i++) a.modes[i] = {i * 3, 3 + i % 40};
  a.num_modes = MAX_MODE_CHANGES + 5;
  for (int i = 0; i < MAX_SHOTS; i++)
    a.shots[i] = {i * 7, (TeamSide)(i % 2), 1 + i % 11, Vector(-52.5f + i % 100, -34.0f + i % 68), Vector(2.5f, -1.25f),
                  (TeamSide)(i % 2 ? TS_Left : TS_Right), (char)(i % 3 == 0)};
  a.num_shots = MAX_SHOTS + 3;
  for (int i = 0; i < MAX_MATCH_EVENTS; i++)
    a.events[i] = {i * 11, (MatchEventKind)(i % 4), (TeamSide)(i % 2), 1 + i % 11, i % 17, (i + 5) % 17};
  a.num_events = MAX_MATCH_EVENTS + 9;
  for (int i = 0; i < MAX_GOALIE_KICKS; i++)
    coach->goalie_kicks[i] = {Vector(40, 3), Vector(45, -2), Vector(2, 1), 1 + i % 11, i % MAX_KICK_CLUSTERS, i * 100};
  coach->num_goalie_kicks = MAX_GOALIE_KICKS;
  for (int i = 0; i < MAX_KICK_CLUSTERS; i++) coach->kick_clusters[i] = {Vector(40, (float)i), 1 + i, 1, 3};
  coach->num_kick_clusters = MAX_KICK_CLUSTERS;
  // Every period of both teams' formations, every player in the lines.
  for (TeamFormation& t : coach->formation.team) {
    t.count = FORMATION_PERIODS;
    t.play = 999999;
    for (int i = 0; i < FORMATION_PERIODS; i++) {
      FormationPeriod& p = t.periods[i];
      p.from = i * 1000;
      p.to = p.from + 999;
      p.play = 999;
      snprintf(p.lines, FORMATION_LINES, "%s", "4-4-2");
      for (int n = 1; n < FORMATION_NUMBERS; n++)
        p.players[n] = {n == 1 ? FL_Goalkeeper : FL_Defence + (n - 2) * 3 / 10, -50.5f + n * 4.5f, -30.5f + n * 5.5f,
                        9.5f, 7.5f};
    }
  }
  LiveBoard* board = NewLiveBoard();
  ASSERT_NE(board, nullptr);
  ReportSource source = {"", "live session"};
  PublishFinalReport(board, *coach, source);
  ASSERT_TRUE(board->reports.Take());
  const LiveReport& r = board->reports.Front();
  EXPECT_TRUE(r.final);
  EXPECT_GT(r.length[LR_Json], 100000u);
  EXPECT_GT(r.length[LR_Html], 100000u);
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  EXPECT_EQ(parser.parse(r.text[LR_Json], r.length[LR_Json]).get(root), simdjson::SUCCESS);
  printf("a report of full records: JSON %zu bytes of %u, page %zu of %u\n", r.length[LR_Json],
         LIVE_REPORT_JSON_BYTES, r.length[LR_Html], LIVE_REPORT_HTML_BYTES);
  DeleteLiveBoard(board);
}

}  // namespace
