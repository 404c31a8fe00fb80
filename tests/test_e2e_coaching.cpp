// The coach program coaching a whole match in today's protocol against the
// stand-in server: player types before the kick-off, substitutions of
// tired players at dead balls, world states in the stoppages, and nothing
// said or changed during play. Everything is judged from the stand-in's
// record, which holds every sight sent and every command received in order.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/e2e_match.h"
#include "helpers/process.h"
#include "tools/standin/messages.h"  // the server's table of player types

namespace {

const int kTypes = 18;
const int kSubstitutions = 3;

// The coach's ranking of the server's player types, computed here from the
// stand-in's own table: rank 0 is the default type 0, ranks 1 to 17 hold
// types 1 to 17 by falling score.
std::vector<int> TypeRanking() {
  double score[kTypes];
  for (int t = 0; t < kTypes; t++) {
    const double* v = standin::kTypeValues[t];
    double need = (1 - v[2]) * v[0] / (v[4] * v[9]);
    score[t] = (v[1] - need) * 0.5 + 100 * v[6];
  }
  std::vector<int> ranking;
  for (int t = 1; t < kTypes; t++) ranking.push_back(t);
  std::stable_sort(ranking.begin(), ranking.end(), [&](int a, int b) { return score[a] > score[b]; });
  ranking.insert(ranking.begin(), 0);
  return ranking;
}

// The rank whose type each uniform number gets (player 1 keeps type 0).
const int kRankOfNumber[12] = {-1, -1, 7, 4, 5, 6, 8, 9, 10, 1, 2, 3};

std::string ChangeText(int number, int type) {
  char text[64];
  std::snprintf(text, sizeof text, "(change_player_type %d %d)", number, type);
  return text;
}


std::string NoticeText(int number, int type) {
  return "(say (freeform \"(cp " + std::to_string(number) + " " + std::to_string(type) + ")\"))";
}

// Right after (eye on), at the first sight: ten type changes for players 2
// to 11 by the ranking; the server confirms them, and at the next sight
// each player is told his type with "(cp N T)".
void ExpectTypesAssignedBeforeKickOff(const Match& m, const std::vector<int>& ranking) {
  ASSERT_GE(m.commands.size(), 21u);
  EXPECT_EQ(m.commands[0].received.text, "(eye on)");
  for (int k = 0; k < 10; k++) {
    int number = k + 2, type = ranking[kRankOfNumber[number]];
    const Command& change = m.commands[1 + k];
    const Command& notice = m.commands[11 + k];
    EXPECT_EQ(change.received.text, ChangeText(number, type));
    EXPECT_EQ(change.answer, "(ok " + ChangeText(number, type).substr(1));
    EXPECT_EQ(change.sight, 0);
    EXPECT_EQ(notice.received.text, NoticeText(number, type));
    EXPECT_EQ(notice.answer, "(ok say)");
    EXPECT_EQ(notice.sight, 1);
    for (const Command* c : {&change, &notice}) EXPECT_EQ(c->received.mode, "before_kick_off") << c->received.text;
  }
}

// The coach's rules for a tired player with recovery r at cycle t, written
// for halves of 3000 cycles; the stand-in's halves are 300 cycles.
bool SubstitutionDue(double r, int t, bool more_than_one_left) {
  auto at = [](int cycle) { return cycle * 300 / 3000; };
  bool outside_late_first_half = t < at(2500) || t > at(3050);
  return (r < 0.92 && outside_late_first_half) || (r < 0.8 && more_than_one_left) ||
         (r < 0.85 && (t < at(2700) || t > at(3050)) && more_than_one_left) ||
         (r < 0.8 && outside_late_first_half && t <= at(5499)) || (r < 0.9 && t > at(4000) && more_than_one_left) ||
         (r < 0.94 && t > at(5000));
}

// The tired players (recovery 0.5 + LEVEL / 22 below 0.92) are substituted
// at dead balls, at most three, with the types of ranks 11, 12 and 13 in
// turn; each by the first dead ball that comes twenty sights after his
// tiring (he reports his recovery every ten sights) at which the rules
// call for him, while substitutions are left.
void ExpectTiredPlayersSubstitutedAtDeadBalls(const Match& m, const std::vector<int>& ranking) {
  struct Sub {
    int number, type, sight;
  };
  std::vector<Sub> subs;
  for (size_t i = 11; i < m.commands.size(); i++) {
    const Command& c = m.commands[i];
    if (!IsTypeChange(c)) continue;
    Sub sub = {0, 0, c.sight};
    ASSERT_EQ(std::sscanf(c.received.text.c_str(), "(change_player_type %d %d)", &sub.number, &sub.type), 2);
    ASSERT_LT(subs.size(), (size_t)kSubstitutions) << "one substitution too many: " << c.received.text;
    EXPECT_EQ(sub.type, ranking[11 + subs.size()]) << c.received.text;
    EXPECT_EQ(c.answer, "(ok " + c.received.text.substr(1));
    ASSERT_GE(c.sight, 0);
    EXPECT_TRUE(IsDeadBall(m.sights[c.sight].coach_mode)) << c.received.text << " at " << m.sights[c.sight].coach_mode;
    bool tired_before = false;
    for (const Tiring& t : m.tirings) tired_before = tired_before || (t.number == sub.number && t.sight <= c.sight);
    EXPECT_TRUE(tired_before) << c.received.text << ": player " << sub.number << " was not tired";
    for (const Sub& earlier : subs) EXPECT_NE(earlier.number, sub.number) << c.received.text;
    subs.push_back(sub);
  }
  int tired = 0;
  for (const Tiring& t : m.tirings) {
    double recovery = 0.5 + t.level / 22.0;
    if (recovery >= 0.92) continue;
    tired++;
    int due = -1;
    for (int s = t.sight + 20; s < (int)m.sights.size() && due < 0; s++) {
      int made = 0;
      for (const Sub& sub : subs) made += sub.sight < s;
      if (IsDeadBall(m.sights[s].coach_mode) && SubstitutionDue(recovery, m.sights[s].cycle, kSubstitutions - made > 1))
        due = s;
    }
    if (due < 0) continue;
    int made = 0;
    bool done = false;
    for (const Sub& sub : subs)
      if (sub.sight <= due) {
        made++;
        done = done || sub.number == t.number;
      }
    EXPECT_TRUE(done || made == kSubstitutions)
        << "player " << t.number << " tired at cycle " << t.cycle << " is not substituted by cycle "
        << m.sights[due].cycle;
  }
  EXPECT_GE(tired, kSubstitutions) << "the match should tire more players than can be substituted";
  EXPECT_EQ(subs.size(), (size_t)kSubstitutions);
}

void ExpectWorldStatesAtTheirTimes(const Match& m) {
  std::vector<int> said;
  for (const Command& c : m.commands)
    if (IsWorldState(c)) {
      said.push_back(c.sight);
      EXPECT_EQ(c.answer, "(ok say)");
    }
  std::vector<int> due = SightsDueForWorldState(m.sights, 300);
  EXPECT_GE(due.size(), 3u) << "the match should have stoppages long enough";
  EXPECT_EQ(said, due);
}

// Nothing is said and no type is changed while the ball is in play: each
// command follows a sight of a stoppage, arrives in one, and is accepted.
void ExpectNothingDuringPlayOn(const Match& m) {
  for (size_t i = 1; i < m.commands.size(); i++) {
    const Command& c = m.commands[i];
    ASSERT_GE(c.sight, 0) << c.received.text;
    EXPECT_NE(m.sights[c.sight].mode, "play_on") << c.received.text;
    EXPECT_NE(c.received.mode, "play_on") << c.received.text;
    EXPECT_EQ(c.answer.compare(0, 3, "(ok"), 0) << c.received.text << " -> " << c.answer;
  }
}

// Beside its terse lines the coach writes one plain line on standard error
// for each decision, in the order of the commands: "type T to player N
// (rank R)" for a type asked before the kick-off, "substitution: player N
// (recovery X) -> type T at cycle C" for a substitute, "said at C: KIND"
// for each say, and "opponent N is type T (found by watching at cycle C)"
// before any (ot ...) says it.
void ExpectOnePlainLinePerDecision(const Match& m, const std::vector<std::string>& err,
                                   const std::vector<int>& ranking) {
  std::vector<std::string> decisions;
  std::vector<std::pair<int, int>> found;
  for (const std::string& line : err) {
    int number, type, cycle;
    if (std::sscanf(line.c_str(), "opponent %d is type %d (found by watching at cycle %d)", &number, &type,
                    &cycle) == 3)
      found.push_back({number, type});
    if (line.rfind("type ", 0) == 0 || line.rfind("substitution: ", 0) == 0 || line.rfind("said at ", 0) == 0)
      decisions.push_back(line);
    // A say of opponents' types tells only what was found before it.
    size_t ot = line.find(": opponents' types (ot");
    if (ot == std::string::npos) continue;
    std::istringstream pairs(line.substr(ot + 22));
    while (pairs >> number >> type) {
      bool before = std::find(found.begin(), found.end(), std::make_pair(number, type)) != found.end();
      EXPECT_TRUE(before) << line << ": " << number << " " << type;
    }
  }
  // The cycle that a line names is that of the last sight the coach had
  // read: the stand-in's last sight before the command came, or on a
  // loaded machine one or two before it.
  auto cycle_fits = [&](int said, int sight) {
    for (int k = sight; k >= 0 && k >= sight - 2; k--)
      if (m.sights[k].cycle == said) return true;
    return false;
  };
  size_t next = 0;
  int says = 0, opponents = 0;
  for (size_t i = 1; i < m.commands.size(); i++) {
    const Command& c = m.commands[i];
    const std::string& text = c.received.text;
    std::string kind;  // a say's kind and text, as its line gives them after the cycle
    int number, type;
    bool change = std::sscanf(text.c_str(), "(change_player_type %d %d)", &number, &type) == 2;
    if (change) {
    } else if (IsWorldState(c)) {
      kind = ": world state";
    } else if (text.rfind("(say (freeform \"(cp ", 0) == 0) {
      kind = ": type notices " + text.substr(16, text.size() - 19);
    } else if (text.rfind("(say (freeform \"(ot ", 0) == 0) {
      kind = ": opponents' types " + text.substr(16, text.size() - 19);
      opponents++;
    } else if (text.rfind("(say (freeform \"(of ", 0) == 0) {
      // The formation's lines, such as 4-4-2, as the coach found them.
      kind = ": opponents' formation ";
    } else {
      continue;
    }
    ASSERT_LT(next, decisions.size()) << "no plain line for " << text;
    ASSERT_GE(c.sight, 0) << text;
    const std::string& line = decisions[next++];
    int cycle = -1, at = -1;
    if (!change) {
      says++;
      int used = 0;
      EXPECT_EQ(std::sscanf(line.c_str(), "said at %d%n", &cycle, &used), 1) << line;
      std::string rest = line.substr((size_t)used);
      if (kind == ": opponents' formation ") {
        EXPECT_EQ(rest.compare(0, kind.size(), kind), 0) << line;
      } else {
        EXPECT_EQ(rest, kind) << text;
      }
      EXPECT_TRUE(cycle_fits(cycle, c.sight)) << line << " for the sight of cycle " << m.sights[c.sight].cycle;
    } else if (line.rfind("type ", 0) == 0) {
      std::string rank;
      for (size_t r = 0; r < ranking.size(); r++)
        if (ranking[r] == type) rank = std::to_string(r);
      EXPECT_EQ(line, "type " + std::to_string(type) + " to player " + std::to_string(number) + " (rank " + rank +
                          ")");
      EXPECT_EQ(m.sights[c.sight].mode, "before_kick_off") << line;
    } else {
      double recovery;
      int told_number, told_type;
      EXPECT_EQ(std::sscanf(line.c_str(), "substitution: player %d (recovery %lf) -> type %d at cycle %d",
                            &told_number, &recovery, &told_type, &at),
                4)
          << line;
      EXPECT_EQ(told_number, number) << line;
      EXPECT_EQ(told_type, type) << line;
      EXPECT_LT(recovery, 0.92) << line;
      EXPECT_TRUE(cycle_fits(at, c.sight)) << line << " for the sight of cycle " << m.sights[c.sight].cycle;
    }
  }
  EXPECT_EQ(next, decisions.size()) << "a plain line without its command: "
                                    << (next < decisions.size() ? decisions[next] : "");
  EXPECT_GE(says, 13);
  EXPECT_GE(opponents, 1);
  EXPECT_FALSE(found.empty());
}

class E2eCoaching : public testing::TestWithParam<const char*> {};

TEST_P(E2eCoaching, CoachesAWholeMatchInTodaysProtocol) {
  std::string side = GetParam();
  E2eMatch match("e2e_coaching_" + side);
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--side", side, "--step", "25", "--record-sights", "--summary"}));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "8"}));
  ASSERT_TRUE(match.WaitBoth(90000));
  EXPECT_EQ(match.coach->exit_code(), 0);
  EXPECT_EQ(SessionLines(match),
            std::vector<std::string>({"Vantorella -> Starting Coach", "Vantorella -> Killing Coach"}));
  // The match's summary follows, as a replay prints it, without
  // -output_directory too: score, kicks, shots, substitutions, types found.
  std::vector<std::string> summary = SummaryLines(match);
  ASSERT_GE(summary.size(), 8u) << ReadFile(match.coach_out_path);
  std::string coached = side == "l" ? "Vantorella (left)" : "Vantorella (right)";
  EXPECT_NE(summary[0].find(" : "), std::string::npos) << summary[0];
  EXPECT_EQ(summary[1].rfind("  live session, cycles ", 0), 0u) << summary[1];
  std::string all = ReadFile(match.coach_out_path);
  for (const char* piece : {"  kicks (detected) ", "  shots (goals from them) ", "  types found by watching, Rivals: "})
    EXPECT_NE(all.find(piece), std::string::npos) << piece << " in\n" << all;
  EXPECT_NE(all.find("  substitutions: "), std::string::npos) << all;
  EXPECT_NE(all.find(side == "l" ? "substitutions: Vantorella 3 (" : "; Vantorella 3 ("), std::string::npos) << all;
  EXPECT_EQ(all.find("  report: "), std::string::npos) << all;
  EXPECT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);

  // The server's values replace the options that differ from them.
  std::vector<std::string> err = ReadLines(match.coach_err_path);
  EXPECT_NE(std::find(err.begin(), err.end(),
                      "Server parameters that differ from the options: stamina_max 8000 (option 2000), ball_decay "
                      "0.94 (option 0.96), half_time 300 (option 3000)"),
            err.end());

  std::vector<RecordLine> record = ReadRecord(match.record_path);
  Match m = ReadMatch(record);
  ASSERT_FALSE(m.sights.empty());
  std::vector<int> ranking = TypeRanking();
  {
    SCOPED_TRACE("types before the kick-off");
    ExpectTypesAssignedBeforeKickOff(m, ranking);
  }
  {
    SCOPED_TRACE("substitutions");
    ExpectTiredPlayersSubstitutedAtDeadBalls(m, ranking);
    ExpectNoticesOnlyOfConfirmedTypes(record);
  }
  {
    SCOPED_TRACE("world states");
    ExpectWorldStatesAtTheirTimes(m);
    ExpectWorldStatesDecodeToTruePositions(record, side == "r");
  }
  {
    SCOPED_TRACE("play on");
    ExpectNothingDuringPlayOn(m);
  }
  {
    SCOPED_TRACE("plain lines");
    ExpectOnePlainLinePerDecision(m, err, ranking);
  }
}

INSTANTIATE_TEST_SUITE_P(BothSides, E2eCoaching, testing::Values("l", "r"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "l" ? "Left" : "Right";
                         });

}  // namespace
