// Runs the coach program against the stand-in server (tools/standin.cpp)
// and reads what the stand-in recorded: the end-to-end tests' common part.
#ifndef TESTS_HELPERS_E2E_MATCH_H
#define TESTS_HELPERS_E2E_MATCH_H

#include <memory>
#include <string>
#include <vector>

#include "helpers/process.h"

// One line of the stand-in's record: KIND MS CYCLE and the rest.
struct RecordLine {
  std::string kind;
  long long ms = 0;
  int cycle = 0;
  std::string rest;                // everything after the cycle
  std::vector<std::string> words;  // the rest, split at blanks
};

// A "recv" line: MODE AT FROM LEN Z TEXT.
struct Received {
  std::string mode, at;
  int from = 0;
  int length = 0;
  bool zero = false;
  std::string text;
};

// A "ws" line: one player of a world state said by the coach, decoded by
// the stand-in, beside his true position.
struct WsPlayer {
  bool own = false;
  int number = 0;
  double true_x = 0, true_y = 0, said_x = 0, said_y = 0;
};

std::vector<RecordLine> ReadRecord(const std::string& path);
bool ParseReceived(const RecordLine& line, Received* out);
bool ParseWsPlayer(const RecordLine& line, WsPlayer* out);

// Play modes as the stand-in names them. Dead balls: kick-off, kick-in,
// free kick, corner, offside, and today's fouls, back passes, faults,
// indirect free kicks and illegal defence, where the coach substitutes.
bool IsDeadBall(const std::string& mode);

// The match as the stand-in's record (with --record-sights) tells it.
struct Sight {
  int cycle;
  std::string mode;        // the stand-in's play mode
  std::string coach_mode;  // the play mode as the coach knows it
};

// A command that the coach sent during the session, with the last sight
// sent before it arrived and the stand-in's answer.
struct Command {
  Received received;
  int sight = -1;  // index into the sights
  std::string answer;
};

struct Tiring {
  int number, level, sight, cycle;
};

struct Match {
  std::vector<Sight> sights;
  std::vector<Command> commands;
  std::vector<Tiring> tirings;
};

// The coach's play mode changes with the referee's words that name a mode,
// which come just before the sight of the same cycle.
Match ReadMatch(const std::vector<RecordLine>& record);

bool IsTypeChange(const Command& c);
bool IsWorldState(const Command& c);

// The sights at which the coach says the world state: in the stoppages
// that are no dead balls, at the tenth such sight after a dead ball or the
// twentieth after the last world state, after cycle 100 and outside cycles
// 2900 to 3100 of a game with halves of 3000 cycles, scaled to the half.
std::vector<int> SightsDueForWorldState(const std::vector<Sight>& sights, int half);

// The stand-in and the coach of one test, with their files in the test
// directory (names from the test's name).
struct E2eMatch {
  explicit E2eMatch(const std::string& name);
  // Ends what still runs; removes the files unless the test has failed.
  ~E2eMatch();
  E2eMatch(const E2eMatch&) = delete;
  E2eMatch& operator=(const E2eMatch&) = delete;

  // Starts the stand-in with --port 0, --record and the options, and
  // waits for its port line; false when it does not come.
  bool StartStandin(const char* standin_bin, const std::vector<std::string>& options);
  // Starts the coach with -host 127.0.0.1 -olcoach_port PORT and the options.
  bool StartCoach(const char* coach_bin, const std::vector<std::string>& options);
  // Waits for both programs to end (each killed when it outlasts the time).
  bool WaitBoth(int timeout_ms);

  std::string record_path, standin_out_path, standin_err_path, coach_out_path, coach_err_path;
  std::unique_ptr<ChildProcess> standin, coach;
  int port = -1;
};

// Checks every world state that the stand-in decoded: all 22 players, own
// team first, each within the encoding's resolution of his true position.
// One unit is 0.24 m in x and 35/150 m in y; the coach rounds by adding a
// half unit and truncating toward zero in the frame of a team that plays
// to positive x, so there the error lies between -0.5 and +1.5 units. For
// a coach on the right that frame is the field turned round.
void ExpectWorldStatesDecodeToTruePositions(const std::vector<RecordLine>& record, bool coach_on_right);

// Every "(cp N T)" that the coach said tells a type that the server had
// confirmed or announced for its player N (the answer to a change, or a
// notice): no player is told a type he does not have.
void ExpectNoticesOnlyOfConfirmedTypes(const std::vector<RecordLine>& record);

// The session's lines on the coach's standard output: up to its Killing
// line (the match's summary follows it).
std::vector<std::string> SessionLines(const E2eMatch& match);
// The match's summary: the coach's standard output after its Killing line.
std::vector<std::string> SummaryLines(const E2eMatch& match);

#endif
