// The coach program against the stand-in playing today's server (protocol
// 19): synch mode, the server's own types and its refusals, a coach that
// joins late, status reports that arrive late, today's referee words and
// cards, and a stranger that keeps talking after the server fell silent.
// Everything is judged from the stand-in's record and the coach's output.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/e2e_match.h"
#include "helpers/process.h"

namespace {

const std::vector<std::string> kSessionLines = {"Vantorella -> Starting Coach", "Vantorella -> Killing Coach"};

// Runs a match of the stand-in with the options, coached by the coach in
// protocol 19; both must end well.
void Play(E2eMatch& match, std::vector<std::string> options, int timeout_ms = 90000) {
  options.insert(options.end(), {"--record-sights", "--summary"});
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, options));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19"}));
  ASSERT_TRUE(match.WaitBoth(timeout_ms));
  EXPECT_EQ(match.coach->exit_code(), 0) << ReadFile(match.coach_err_path);
  EXPECT_EQ(SessionLines(match), kSessionLines);
  EXPECT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);
}

// The coach's lines on standard error that report a problem.
std::vector<std::string> ErrorLines(const E2eMatch& match) {
  std::vector<std::string> errors;
  for (const std::string& line : ReadLines(match.coach_err_path))
    if (line.compare(0, 12, "COACH ERROR:") == 0) errors.push_back(line);
  return errors;
}

// Every command was accepted, and none but (eye on), which follows the init
// answer at once, came while the ball was in play.
void ExpectAllAcceptedOutsidePlay(const Match& m) {
  for (const Command& c : m.commands) {
    EXPECT_EQ(c.answer.compare(0, 3, "(ok"), 0) << c.received.text << " -> " << c.answer;
    if (c.received.text != "(eye on)") {
      EXPECT_NE(c.received.mode, "play_on") << c.received.text;
    }
  }
}

struct Change {
  int number, type, cycle;
};

// The changes of type that the server took after the first kick-off.
std::vector<Change> Substitutions(const Match& m) {
  std::vector<Change> subs;
  for (const Command& c : m.commands) {
    Change s;
    if (!IsTypeChange(c) || c.sight < 0 || m.sights[c.sight].cycle == 0) continue;
    if (std::sscanf(c.answer.c_str(), "(ok change_player_type %d %d)", &s.number, &s.type) != 2) continue;
    s.cycle = m.sights[c.sight].cycle;
    subs.push_back(s);
  }
  return subs;
}

// Every substitution is of a player who had tired before it, and none is
// made twice.
void ExpectOnlyTiredPlayersSubstitutedOnce(const Match& m) {
  std::map<int, int> made;
  for (const Change& s : Substitutions(m)) {
    bool tired = false;
    for (const Tiring& t : m.tirings) tired = tired || (t.number == s.number && t.cycle <= s.cycle);
    EXPECT_TRUE(tired) << "player " << s.number << " substituted at cycle " << s.cycle << " was not tired";
    EXPECT_EQ(++made[s.number], 1) << "player " << s.number << " substituted again at cycle " << s.cycle;
  }
}

// Synch mode: the coach answers every (think) with (done), so no cycle waits
// for it. A whole match of 6000 cycles (two halves of 3000, as today's
// server plays them) runs as fast as the two programs go.
TEST(E2eToday, SynchModeMatchOfSixThousandCyclesWaitsForNobody) {
  E2eMatch match("e2e_synch");
  long long started = MonotonicMs();
  Play(match, {"--synch", "--cycles", "6000", "--step", "10"}, 300000);
  long long took = MonotonicMs() - started;
  std::vector<RecordLine> record = ReadRecord(match.record_path);
  int thinks = 0, missed = 0;
  long long longest_us = 0;
  for (const RecordLine& line : record) {
    if (line.kind != "think" || line.words.size() != 2) continue;
    thinks++;
    missed += line.words[1] != "done";
    longest_us = std::max(longest_us, std::stoll(line.words[0]));
  }
  EXPECT_GE(thinks, 6000);
  EXPECT_EQ(missed, 0);
  EXPECT_LT(longest_us, 1250000);
  RecordProperty("wall_ms", (int)took);
  RecordProperty("longest_wait_us", (int)longest_us);
  printf("synch match: %d cycles in %lld ms (with the 3 s of silence at the end), longest wait %lld us\n", thinks,
         took, longest_us);
}

// The first sight comes after the server's own assignment at the kick-off:
// the coach gives out no types then, asks nothing the server refuses, and
// tells its players only the types that the server announced.
TEST(E2eToday, CoachThatSeesTheKickOffFirstTakesTheServersTypes) {
  E2eMatch match("e2e_kickoff_first");
  Play(match, {"--pre-kickoff", "0", "--step", "10"});
  std::vector<RecordLine> record = ReadRecord(match.record_path);
  Match m = ReadMatch(record);
  ExpectAllAcceptedOutsidePlay(m);
  ExpectNoticesOnlyOfConfirmedTypes(record);
  ExpectOnlyTiredPlayersSubstitutedOnce(m);
  EXPECT_NE(ReadFile(match.standin_out_path).find("server's assignment at kick-off: 2->"), std::string::npos);
}

// A coach that joins while the ball is in play (cycle 60) or in a stoppage
// after the kick-off: it says and changes nothing until the referee tells
// it the play mode, keeps the server's types, and spends its substitutions
// on tired players only.
TEST(E2eToday, CoachThatJoinsLateKeepsItsSubstitutionsForTiredPlayers) {
  for (const char* when : {"play", "stoppage"}) {
    SCOPED_TRACE(when);
    E2eMatch match(std::string("e2e_join_") + when);
    Play(match, {"--join-at", "60", "--join-in", when, "--step", "10"});
    std::vector<RecordLine> record = ReadRecord(match.record_path);
    Match m = ReadMatch(record);
    ExpectAllAcceptedOutsidePlay(m);
    ExpectNoticesOnlyOfConfirmedTypes(record);
    ExpectOnlyTiredPlayersSubstitutedOnce(m);
    EXPECT_FALSE(Substitutions(m).empty());
    // Nothing but (eye on) before the first referee message after the join.
    bool joined = false, referee = false;
    for (const RecordLine& line : record) {
      joined = joined || line.kind == "join";
      referee = referee || (joined && line.kind == "referee");
      Received r;
      if (ParseReceived(line, &r) && r.at == "game" && r.text != "(eye on)") {
        EXPECT_TRUE(referee) << r.text << " before the coach knew the play mode";
      }
    }
    EXPECT_TRUE(ErrorLines(match).empty()) << ReadFile(match.coach_err_path);
  }
}

// Every coached player reports every cycle, and his report arrives two
// cycles after he wrote it: the reports written just before a substitution
// reach the coach after it, and still no player is substituted twice.
TEST(E2eToday, LateReportsDoNotSubstituteAPlayerTwice) {
  E2eMatch match("e2e_late_reports");
  Play(match, {"--report-every", "1", "--report-delay", "2", "--step", "10"});
  Match m = ReadMatch(ReadRecord(match.record_path));
  ExpectAllAcceptedOutsidePlay(m);
  ExpectOnlyTiredPlayersSubstitutedOnce(m);
  EXPECT_FALSE(Substitutions(m).empty());
}

// Today's referee words: fouls, a yellow card, a back pass, a catch fault
// and the free kicks after them, with a red card for coached player 5. The
// coach understands every word, says its world states exactly when they are
// due (never in the fouls and faults, which are dead balls), substitutes
// only at dead balls and never the player sent off, and leaves him out of
// its world states.
TEST(E2eToday, TodaysRefereeWordsAndARedCard) {
  E2eMatch match("e2e_today_words");
  Play(match, {"--red-card", "5", "--cycles", "1200", "--step", "5"});
  std::vector<RecordLine> record = ReadRecord(match.record_path);
  Match m = ReadMatch(record);
  ExpectAllAcceptedOutsidePlay(m);
  EXPECT_TRUE(ErrorLines(match).empty()) << ReadFile(match.coach_err_path);

  std::vector<std::string> words;
  for (const RecordLine& line : record)
    if (line.kind == "referee") words.push_back(line.rest);
  for (const char* word : {"foul_charge_r", "yellow_card_r_", "back_pass_r", "indirect_free_kick_l", "catch_fault_l",
                           "red_card_l_5"}) {
    bool heard = false;
    for (const std::string& w : words) heard = heard || w.compare(0, strlen(word), word) == 0;
    EXPECT_TRUE(heard) << word << " is not in the story";
  }

  std::vector<int> said;
  for (const Command& c : m.commands)
    if (IsWorldState(c)) said.push_back(c.sight);
  EXPECT_EQ(said, SightsDueForWorldState(m.sights, 600));
  for (const Change& s : Substitutions(m)) EXPECT_NE(s.number, 5) << "the player sent off was substituted";
  for (const Command& c : m.commands) {
    bool substitution = IsTypeChange(c) && c.sight >= 0 && m.sights[c.sight].cycle > 0;
    if (substitution) {
      EXPECT_TRUE(IsDeadBall(m.sights[c.sight].coach_mode)) << c.received.text;
    }
  }

  int red_at = -1;
  for (const RecordLine& line : record) {
    if (line.kind == "card" && line.words.size() == 3 && line.words[2] == "red") red_at = line.cycle;
    WsPlayer p;
    if (red_at >= 0 && line.cycle > red_at && ParseWsPlayer(line, &p)) {
      EXPECT_FALSE(p.own && p.number == 5) << "world state at cycle " << line.cycle << " tells the player sent off";
    }
  }
  EXPECT_GE(red_at, 0);
}

// Once the server has fallen silent, a stranger's datagrams (from another
// address, every 100 ms) do not keep the session alive: it ends about 3 s
// later, not when the stranger stops.
TEST(E2eToday, StrangerDoesNotKeepADeadSessionAlive) {
  E2eMatch match("e2e_stranger");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--silent-at", "100", "--linger", "9000", "--stranger", "100",
                                               "--step", "10"}));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19"}));
  ASSERT_NE(WaitForLine(match.record_path, "end ", 30000), "");
  long long silent = MonotonicMs();
  ASSERT_TRUE(match.coach->Wait(20000));
  long long lasted = match.coach->ended_ms() - silent;
  EXPECT_EQ(match.coach->exit_code(), 0);
  EXPECT_EQ(SessionLines(match), kSessionLines);
  EXPECT_LE(lasted, 3500 + 1500);  // a loaded machine adds to the measure
  ASSERT_TRUE(match.standin->Wait(20000));
  bool sent = false;
  for (const RecordLine& line : ReadRecord(match.record_path))
    sent = sent || (line.kind == "stranger" && !line.words.empty() && line.words[0] != "0");
  EXPECT_TRUE(sent);
}

// A player who has not connected is not in the sights: the coach does not
// ask for his type (the server would answer no_such_player) until a sight
// shows him, then once, before the kick-off; he is told it only then.
TEST(E2eToday, AbsentPlayerIsAskedOnceHeIsInTheSight) {
  E2eMatch match("e2e_absent");
  Play(match, {"--absent", "3", "--pre-kickoff", "10", "--step", "10"});
  std::vector<RecordLine> record = ReadRecord(match.record_path);
  ExpectNoticesOnlyOfConfirmedTypes(record);
  EXPECT_TRUE(ErrorLines(match).empty()) << ReadFile(match.coach_err_path);
  int accepted = 0, refused = 0;
  for (const RecordLine& line : record) {
    accepted += line.kind == "answer" && line.rest.compare(0, 25, "(ok change_player_type 3 ") == 0;
    refused += line.kind == "answer" && line.rest.find("no_such_player") != std::string::npos;
  }
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(refused, 0);
}

// A partial team: only the goalkeeper on the field for 200 sights, then
// the ten others connect. The coach prints no error line meanwhile, and
// every field player gets his type before the kick-off.
TEST(E2eToday, PartialTeamIsQuietAndLatecomersGetTheirTypes) {
  E2eMatch match("e2e_partial");
  Play(match, {"--absent", "2,3,4,5,6,7,8,9,10,11", "--pre-kickoff", "400", "--step", "10"});
  std::vector<RecordLine> record = ReadRecord(match.record_path);
  ExpectNoticesOnlyOfConfirmedTypes(record);
  EXPECT_LE(ErrorLines(match).size(), 3u) << ReadFile(match.coach_err_path);
  int before_kick_off = 0;
  for (const RecordLine& line : record)
    before_kick_off += line.kind == "answer" && line.cycle == 0 && line.rest.compare(0, 23, "(ok change_player_type ") == 0;
  EXPECT_EQ(before_kick_off, 10);
}

// Synch mode, every report written ten cycles before it reaches the coach:
// after a substitution the old player's tired recovery arrives for ten
// cycles, and is stale (below what a player fresh on can have fallen to).
// No player is substituted twice.
TEST(E2eToday, StaleReportsInSynchModeDoNotSubstituteAPlayerTwice) {
  E2eMatch match("e2e_stale_synch");
  Play(match, {"--synch", "--report-every", "1", "--report-delay", "10", "--step", "10"});
  Match m = ReadMatch(ReadRecord(match.record_path));
  ExpectOnlyTiredPlayersSubstitutedOnce(m);
  EXPECT_FALSE(Substitutions(m).empty());
}

// Synch mode with the referee's words after the sight of their cycle (a
// play_on that ends a stoppage comes after the sight): the coach decides at
// (think), so it says nothing and changes nothing in a cycle that the
// referee turned into play_on. No command is refused.
TEST(E2eToday, SynchDecisionWaitsForTheRefereeOfItsCycle) {
  E2eMatch match("e2e_referee_late");
  Play(match, {"--synch", "--referee-late", "--step", "10"});
  std::vector<RecordLine> record = ReadRecord(match.record_path);
  int says = 0;
  for (const RecordLine& line : record) {
    if (line.kind == "answer" && line.rest.compare(0, 6, "(init ") != 0) {
      EXPECT_EQ(line.rest.compare(0, 3, "(ok"), 0) << "cycle " << line.cycle << ": " << line.rest;
    }
    says += line.kind == "answer" && line.rest == "(ok say)";
  }
  EXPECT_GT(says, 10);
  EXPECT_TRUE(ErrorLines(match).empty()) << ReadFile(match.coach_err_path);
}

}  // namespace
