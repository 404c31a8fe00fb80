#include "helpers/e2e_match.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

std::vector<RecordLine> ReadRecord(const std::string& path) {
  std::vector<RecordLine> record;
  for (const std::string& text : ReadLines(path)) {
    RecordLine line;
    std::istringstream in(text);
    // A line without KIND MS CYCLE is skipped rather than failing the read, and getline then takes
    // whatever follows the cycle.
    if (!(in >> line.kind >> line.ms >> line.cycle)) continue;
    std::getline(in, line.rest);
    // Only the one separating blank is dropped, so any further leading blanks of the text stay in
    // rest.
    if (!line.rest.empty() && line.rest[0] == ' ') line.rest.erase(0, 1);
    std::istringstream words(line.rest);
    std::string word;
    while (words >> word) line.words.push_back(word);
    record.push_back(line);
  }
  return record;
}

bool ParseReceived(const RecordLine& line, Received* out) {
  // On false, out is left untouched.
  if (line.kind != "recv" || line.words.size() < 5) return false;
  out->mode = line.words[0];
  out->at = line.words[1];
  out->from = std::atoi(line.words[2].c_str());
  out->length = std::atoi(line.words[3].c_str());
  out->zero = line.words[4] == "z";
  // TEXT is the rest of the line after the fifth blank.
  size_t at = 0;
  // Counting blanks in rest, rather than joining words, keeps the text's own spacing. For example,
  // rest "play_on game 3 12 z (turn 30)" leaves at on "(turn 30)". With fewer than five blanks the
  // text is empty.
  for (int blanks = 0; blanks < 5 && at != std::string::npos; blanks++) {
    at = line.rest.find(' ', at);
    if (at != std::string::npos) at++;
  }
  out->text = at == std::string::npos ? "" : line.rest.substr(at);
  return true;
}

bool ParseWsPlayer(const RecordLine& line, WsPlayer* out) {
  // Exactly six words are required, so a line with an extra field is rejected and out keeps its
  // defaults.
  if (line.kind != "ws" || line.words.size() != 6) return false;
  if (line.words[0] != "own" && line.words[0] != "opp") return false;
  out->own = line.words[0] == "own";
  out->number = std::atoi(line.words[1].c_str());
  out->true_x = std::atof(line.words[2].c_str());
  out->true_y = std::atof(line.words[3].c_str());
  out->said_x = std::atof(line.words[4].c_str());
  out->said_y = std::atof(line.words[5].c_str());
  return true;
}

static bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, strlen(prefix), prefix) == 0;
}

bool IsDeadBall(const std::string& mode) {
  // Prefixes cover both sides' suffixed modes, e.g. "kick_in_l" and "kick_in_r".
  static const char* const kDeadBalls[] = {"kick_off_",  "kick_in_",   "free_kick_", "corner_kick_", "offside_",
                                           "foul_",      "back_pass_", "catch_fault_", "indirect_free_kick_",
                                           "illegal_defense_"};
  for (const char* dead : kDeadBalls)
    if (StartsWith(mode, dead)) return true;
  return false;
}

// Referee words that name no play mode for the coach: the end of the
// game after time_up, cards, and faults whose free kick follows.
static bool NamesAMode(const std::string& word) {
  // An entry ending in '_' excludes every word that starts with it. Any other entry excludes only
  // the identical word, so "foul_l" does not exclude a longer word that merely begins with it.
  static const char* const kNoMode[] = {"time_over", "yellow_card_", "red_card_", "free_kick_fault_", "foul_l",
                                        "foul_r", "penalty_onfield_", "penalty_foul_", "penalty_winner_",
                                        "penalty_draw"};
  for (const char* prefix : kNoMode)
    if (word == prefix || (prefix[strlen(prefix) - 1] == '_' && StartsWith(word, prefix))) return false;
  return true;
}

Match ReadMatch(const std::vector<RecordLine>& record) {
  Match m;
  // The coach's mode before any referee word.
  std::string coach_mode = "before_kick_off";
  bool changed = false;
  for (size_t i = 0; i < record.size(); i++) {
    const RecordLine& line = record[i];
    Command c;
    if (line.kind == "referee") {
      // Latched until the next sight, so a mode-naming word counts even if other referee lines
      // follow it in the same cycle.
      changed = changed || NamesAMode(line.rest);
    } else if (line.kind == "sight" && !line.words.empty()) {
      // The sight's mode is adopted only after a mode-naming referee word. Otherwise the coach
      // keeps its earlier mode, e.g. when only a card came before the sight.
      if (changed) coach_mode = line.words[0];
      changed = false;
      m.sights.push_back({line.cycle, line.words[0], coach_mode});
    } else if (line.kind == "tired" && line.words.size() == 2) {
      // sight here is the number of sights read so far, i.e. the index of the next sight, not the
      // last one. std::stoi throws on a non-numeric word.
      m.tirings.push_back({std::stoi(line.words[0]), std::stoi(line.words[1]), (int)m.sights.size(), line.cycle});
    } else if (ParseReceived(line, &c.received) && c.received.at == "game") {
      // -1 when the command came before any sight.
      c.sight = (int)m.sights.size() - 1;
      // The answer is taken only from the line immediately after; otherwise it stays empty.
      if (i + 1 < record.size() && record[i + 1].kind == "answer") c.answer = record[i + 1].rest;
      m.commands.push_back(c);
    }
  }
  return m;
}

bool IsTypeChange(const Command& c) { return StartsWith(c.received.text, "(change_player_type "); }
bool IsWorldState(const Command& c) { return StartsWith(c.received.text, "(say (freeform \" (ws "); }

void ExpectNoticesOnlyOfConfirmedTypes(const std::vector<RecordLine>& record) {
  // Indexed by player number 1 to 11, with slot 0 unused. A value of 0 means no type has been
  // confirmed.
  int confirmed[12];
  for (int& type : confirmed) type = 0;
  for (const RecordLine& line : record) {
    int number, type;
    const char* text = line.rest.c_str();
    // Both a notice and an ok answer set the type, and later ones overwrite earlier ones, so each
    // say is checked against the latest confirmation before it.
    bool told = (line.kind == "notice" && std::sscanf(text, "(change_player_type %d %d)", &number, &type) == 2) ||
                (line.kind == "answer" && std::sscanf(text, "(ok change_player_type %d %d)", &number, &type) == 2);
    if (told && number >= 1 && number <= 11) confirmed[number] = type;
    Received r;
    if (!ParseReceived(line, &r) || !StartsWith(r.text, "(say (freeform \"(cp ")) continue;
    // ASSERT_ returns from this function alone, so scanning stops at the first malformed cp.
    ASSERT_EQ(std::sscanf(r.text.c_str(), "(say (freeform \"(cp %d %d)", &number, &type), 2) << r.text;
    ASSERT_TRUE(number >= 1 && number <= 11) << r.text;
    EXPECT_EQ(confirmed[number], type) << r.text << " at cycle " << line.cycle;
  }
}

// A dead ball sets count to 11, so the tenth counted stoppage after it reaches 20. After a world
// state count is 1, so the twentieth reaches 20. play_on sights neither count nor reset. A sight
// that reaches 20 inside an excluded cycle pushes count past 20, and then no sight is due until a
// dead ball resets it.
std::vector<int> SightsDueForWorldState(const std::vector<Sight>& sights, int half) {
  std::vector<int> due;
  int count = 0;
  for (size_t i = 0; i < sights.size(); i++) {
    const Sight& s = sights[i];
    if (s.coach_mode == "play_on") continue;
    if (IsDeadBall(s.coach_mode)) {
      count = 11;
      continue;
    }
    // Integer scaling. For half 3000, sights are due after cycle 100 and outside 2900 to 3100. For
    // half 300: 100*300/3000 = 10 and 2899*300/3000 = 289, so cycles 11 to 289 and from 311
    // onwards.
    if (count == 20 && s.cycle > 100 * half / 3000 &&
        (s.cycle <= 2899 * half / 3000 || s.cycle > 3100 * half / 3000)) {
      due.push_back((int)i);
      count = 1;
      continue;
    }
    count++;
  }
  return due;
}

E2eMatch::E2eMatch(const std::string& name)
    : record_path(TestFilePath(name + ".record")),
      standin_out_path(TestFilePath(name + ".standin.out")),
      standin_err_path(TestFilePath(name + ".standin.err")),
      coach_out_path(TestFilePath(name + ".coach.out")),
      coach_err_path(TestFilePath(name + ".coach.err")) {}

E2eMatch::~E2eMatch() {
  coach.reset();
  standin.reset();
  // A failed test keeps all five files for inspection.
  if (testing::Test::HasFailure()) return;
  for (const std::string* path :
       {&record_path, &standin_out_path, &standin_err_path, &coach_out_path, &coach_err_path})
    std::remove(path->c_str());
}

bool E2eMatch::StartStandin(const char* standin_bin, const std::vector<std::string>& options) {
  std::vector<std::string> args = {standin_bin, "--port", "0", "--record", record_path};
  args.insert(args.end(), options.begin(), options.end());
  standin.reset(new ChildProcess(args, standin_out_path, standin_err_path));
  std::string line = WaitForLine(standin_out_path, "port ", 10000);
  // On a missing or foreign line port stays -1. atoi of a malformed number gives 0, which fails
  // the check below.
  if (line.compare(0, 5, "port ") != 0) return false;
  port = std::atoi(line.c_str() + 5);
  return port > 0;
}

bool E2eMatch::StartCoach(const char* coach_bin, const std::vector<std::string>& options) {
  // Uses the port found by StartStandin, so it must come after it; otherwise -1 is passed.
  std::vector<std::string> args = {coach_bin, "-host", "127.0.0.1", "-olcoach_port",
                                   std::to_string(port)};
  args.insert(args.end(), options.begin(), options.end());
  coach.reset(new ChildProcess(args, coach_out_path, coach_err_path));
  return coach->started();
}

bool E2eMatch::WaitBoth(int timeout_ms) {
  long long deadline = MonotonicMs() + timeout_ms;
  // A program that was never started counts as not ended, so the result is false; the second wait
  // still runs.
  bool coach_ended = coach && coach->Wait((int)std::max(0LL, deadline - MonotonicMs()));
  bool standin_ended = standin && standin->Wait((int)std::max(0LL, deadline - MonotonicMs()));
  return coach_ended && standin_ended;
}

std::vector<std::string> SessionLines(const E2eMatch& match) {
  std::vector<std::string> lines = ReadLines(match.coach_out_path);
  for (size_t i = 0; i < lines.size(); i++)
    if (lines[i] == "Vantorella -> Killing Coach") lines.resize(i + 1);
  return lines;
}

std::vector<std::string> SummaryLines(const E2eMatch& match) {
  std::vector<std::string> lines = ReadLines(match.coach_out_path);
  for (size_t i = 0; i < lines.size(); i++)
    if (lines[i] == "Vantorella -> Killing Coach") return std::vector<std::string>(lines.begin() + i + 1, lines.end());
  return {};
}

namespace {

// The error of one decoded coordinate against the truth must lie within
// [low, high] units, the truth first brought into the encodable range.
void ExpectWithinUnits(double said, double truth, double unit, double min, double max,
                       bool turned, const std::string& what) {
  const double kPrinted = 0.012;  // the record's two decimals, and float noise
  double clamped = std::min(std::max(truth, min), max);
  // For a coach on the right the turned frame flips the error's sign, so the window becomes -1.5
  // to +0.5 units. In x on the left this is -0.12 to +0.36 m, before the print allowance.
  double low = turned ? -1.5 * unit : -0.5 * unit;
  double high = turned ? 0.5 * unit : 1.5 * unit;
  double error = said - clamped;
  EXPECT_GE(error, low - kPrinted) << what;
  EXPECT_LE(error, high + kPrinted) << what;
}

}  // namespace

void ExpectWorldStatesDecodeToTruePositions(const std::vector<RecordLine>& record, bool coach_on_right) {
  const double kUnitX = 54.0 / 225.0, kUnitY = 35.0 / 150.0;
  // The field's range that the coach's frame can hold: X 0..549, Y 0..299.
  const double kLowX = -225 * kUnitX, kHighX = 324 * kUnitX;
  const double kLowY = -150 * kUnitY, kHighY = 149 * kUnitY;
  // For the right coach the range is mirrored: x from -77.76 to 54.
  double min_x = coach_on_right ? -kHighX : kLowX, max_x = coach_on_right ? -kLowX : kHighX;
  double min_y = coach_on_right ? -kHighY : kLowY, max_y = coach_on_right ? -kLowY : kHighY;
  size_t i = 0;
  while (i < record.size()) {
    if (record[i].kind != "ws") {
      i++;
      continue;
    }
    // The players of one world state follow one another in the record.
    std::vector<WsPlayer> players;
    long long ms = record[i].ms;
    for (; i < record.size() && record[i].kind == "ws"; i++) {
      WsPlayer p;
      // A malformed line still counts toward the 22, with its defaults: opp, number 0, all zeros.
      EXPECT_TRUE(ParseWsPlayer(record[i], &p)) << "ws " << record[i].rest;
      players.push_back(p);
    }
    // ASSERT_ ends the whole check, so no later world state is examined.
    ASSERT_EQ(players.size(), 22u) << "world state said at " << ms << " ms";
    for (size_t k = 0; k < players.size(); k++) {
      const WsPlayer& p = players[k];
      std::ostringstream what;
      what << "world state at " << ms << " ms: " << (p.own ? "own " : "opp ") << p.number << " true ("
           << p.true_x << ", " << p.true_y << ") said (" << p.said_x << ", " << p.said_y << ")";
      // Order expected: own players 1 to 11, then opponents 1 to 11.
      EXPECT_EQ(p.own, k < 11) << what.str();
      EXPECT_EQ(p.number, (int)(k % 11) + 1) << what.str();
      ExpectWithinUnits(p.said_x, p.true_x, kUnitX, min_x, max_x, coach_on_right, what.str());
      ExpectWithinUnits(p.said_y, p.true_y, kUnitY, min_y, max_y, coach_on_right, what.str());
    }
  }
}
