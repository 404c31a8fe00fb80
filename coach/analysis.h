// What the coach keeps of a game for its match report, beyond the
// bookkeeping its coaching needs: who kicked, shots one by one, the score,
// play modes, cards and substitutions. Fixed storage; the records stop
// growing when full, and the report says so.
#ifndef COACH_ANALYSIS_H
#define COACH_ANALYSIS_H

#include "geometry/geometry.h"
#include "core/playmode.h"
#include "utils/utils.h"

#define MAX_SHOTS 256
#define MAX_MODE_CHANGES 2048
#define MAX_MATCH_EVENTS 256
// Per side (TS_Left, TS_Right) and uniform number 1..11.
#define ANALYSIS_PLAYERS 12
#define RESULT_TEXT 160

// A kick that the coach took for a shot at one of the goals.
struct ShotRecord {
  int time;
  TeamSide side;  // the kicker's team; TS_None when nobody was near
  int number;     // the kicker; 0 when unknown
  Vector pos;     // where the ball was right after the kick
  Vector vel;     // its velocity then
  TeamSide goal;  // TS_Left: the goal at negative x; TS_Right: at positive x
  char scored;    // the matching kick-off followed
};

struct ModeChange {
  int time;
  int mode;
};

// ME_OwnGoal: a goal for the side from a kick of an opponent at his own
// goal.
enum MatchEventKind { ME_Goal, ME_Yellow, ME_Red, ME_Substitution, ME_OwnGoal, ME_COUNT };
// A kind's one word in the JSON ("yellow") and its words for people
// ("yellow card").
struct MatchEventName {
  const char* key;
  const char* words;
};
const MatchEventName& MatchEventNameOf(int kind);

struct MatchEvent {
  int time;
  MatchEventKind kind;
  TeamSide side;
  int number;  // the player; 0 for a goal
  // A goal: the left and the right team's scores after it. A
  // substitution: the type before and after (-1 when unknown).
  int from;
  int to;
};

// The coach's kick detection against the kicks the log counted, over the
// cycles of play_on, counted in cycles (the detection sees one kick a cycle
// at most): for one side, or (the third entry) for either side, whoever
// the detection took for the kicker.
struct KickScore {
  int detected;  // cycles with a kick the detection gave to the side
  int counted;   // cycles in which the side kicked, by the log
  int matched;   // cycles of both
};

struct GameAnalysis {
  // The log says who kicked (the server's kick counters): kicks and
  // possession come from it, and the detection is scored against it.
  char kick_truth;
  // Live, the sights say who kicked (their "k" marks, protocol 13 and
  // later): frame_kicks come from them, and kick_truth is set.
  char kick_marks;
  // The players' states in the log mark their kicks (versions 1 and 2 of
  // today's server), found in a pass before the replay.
  char kicks_in_state;
  int frames;  // cycles analysed
  int first_time;
  int last_time;
  int mode;  // the play mode of the newest cycle, -1 before the first
  // Cycles of play_on with each side on the ball.
  int possession[2];
  // The score by the log's team records, the referee's goal words or the
  // final result; the penalty shoot-out's score, -1 without one.
  int score[2];
  int penalties[2];
  char result_seen;
  char result_text[RESULT_TEXT];  // the final (result ...) message as the log gave it

  // Per side and uniform number: kicks, and of them the ones followed by
  // a kick of a team-mate (passes) or of an opponent (lost).
  int kicks[2][ANALYSIS_PLAYERS];
  int passes[2][ANALYSIS_PLAYERS];
  int lost[2][ANALYSIS_PLAYERS];
  // Each player's type as last known, -1 when unknown.
  int types[2][ANALYSIS_PLAYERS];

  // The log's kick counter of each player as last seen (-1 before), and
  // the kicks it grew by in the newest frame.
  int kick_counter[2][ANALYSIS_PLAYERS];
  int frame_kicks[2][ANALYSIS_PLAYERS];
  // The kicker of the cycle (TS_None: nobody kicked), and the last kick
  // still to be followed by a next one in the same play.
  TeamSide cycle_kicker_side;
  int cycle_kicker;
  // Per team, the players who could have kicked in the cycle (1 << number).
  unsigned cycle_reach[2];
  // Kicks the detection found that players of both teams could have made;
  // each of them is given one.
  int either_kicks;
  TeamSide last_kicker_side;
  int last_kicker;

  KickScore detection[3];

  // Per side: types claimed by watching, and of them those checked against
  // the type the records held at the claim's cycle, and the wrong ones.
  int type_claims[2];
  int type_claims_checked[2];
  int type_claims_wrong[2];

  int mode_count[PM_COUNT];  // times each play mode began
  ModeChange modes[MAX_MODE_CHANGES];
  int num_modes;  // grows past MAX_MODE_CHANGES; records stop there
  ShotRecord shots[MAX_SHOTS];
  int num_shots;  // grows past MAX_SHOTS; records stop there
  // Index of the latest shot while a goal from it may still follow, or -1.
  int pending_shot;
  // Per kicker's side: shots at the other team's goal and the goals from
  // them; goals from kicks at the kicker's own goal. The latest shot's
  // kicker and goal while a goal from it may still follow (every shot,
  // recorded or not).
  int team_shots[2];
  int team_goals_from_shots[2];
  int own_goals[2];
  TeamSide open_shot_side;
  TeamSide open_shot_goal;
  MatchEvent events[MAX_MATCH_EVENTS];
  int num_events;  // grows past MAX_MATCH_EVENTS; records stop there
};

#endif
