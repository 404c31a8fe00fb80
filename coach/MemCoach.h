// The coach's state and decisions.
#ifndef COACH_MEMCOACH_H
#define COACH_MEMCOACH_H

#include "coach/analysis.h"
#include "coach/commands.h"
#include "coach/cards.h"
#include "coach/formation.h"
#include "coach/repeats.h"
#include "coach/serverrules.h"
#include "coach/teamgraphic.h"
#include "coach/typewatch.h"
#include "coach/typeword.h"
#include "codec/communic.h"
#include "core/params.h"
#include "geometry/geometry.h"
#include "utils/utils.h"
#include "world/MemPosition.h"

#define NUM_REGIONS 39
#define MAX_GOALIE_KICKS 10
#define MAX_KICK_CLUSTERS 10

// Which of the field regions hold a point, by the point's place among the
// regions' distinct borders: the comparisons of Rectangle::IsWithin, made
// once per border instead of once per region. Bit i stands for region i.
struct RegionGrid {
  int nx, ny;  // distinct borders, rising
  float xs[2 * NUM_REGIONS], ys[2 * NUM_REGIONS];
  // By the number of borders below the coordinate, and whether the next
  // one equals it: the regions whose range holds it.
  unsigned long long x_regions[2 * NUM_REGIONS + 1][2], y_regions[2 * NUM_REGIONS + 1][2];
};
void BuildRegionGrid(const Rectangle* regions, int count, RegionGrid* grid);
unsigned long long RegionsHolding(const RegionGrid& grid, Vector point);

// One recorded kick of the opponents' goalkeeper.
struct GoalieKickInfo {
  Vector kick_pos;
  Vector hold_pos;
  Vector kick_vel;
  int receiver;
  int cluster;
  int time;
};

// One cluster of goalie kick positions.
struct KickClusterInfo {
  Vector centre;
  int receiver;
  char same_receiver;
  int count;
};

class CoachInfo : public PositionInfo {
public:
  Rectangle regions[NUM_REGIONS];
  RegionGrid region_grid;  // built from regions
  int cur_time;
  int prev_time;
  PlayMode cur_play_mode;
  PlayMode prev_play_mode;
  Vector ball_pos;
  Vector ball_vel;
  Vector prev_ball_pos;
  Vector prev_ball_vel;
  Vector my_pos[PLAYER_ARRAY];
  Vector my_vel[PLAYER_ARRAY];
  Vector their_pos[PLAYER_ARRAY];
  Vector their_vel[PLAYER_ARRAY];
  int closest_number;
  int closest_team;
  int prev_closest_number;
  int prev_closest_team;
  float my_body_angle[PLAYER_ARRAY];
  float my_neck_angle[PLAYER_ARRAY];
  float their_body_angle[PLAYER_ARRAY];
  float their_neck_angle[PLAYER_ARRAY];
  int my_goals;
  int their_goals;
  int type_order[NUM_PLAYER_TYPES];
  int next_sub_type;
  int region_stats[NUM_REGIONS][3];
  int region_passes[NUM_REGIONS][3];
  int region_losses[NUM_REGIONS][3];
  float stamina[PLAYER_ARRAY];
  float recovery[PLAYER_ARRAY];
  char sub_marked[PLAYER_ARRAY];
  int subs_left;
  char tactic_changed;
  int tactic;
  Vector left_goal_centre;
  Vector left_goal_post_lo;
  Vector left_goal_post_hi;
  Vector right_goal_centre;
  Vector right_goal_post_lo;
  Vector right_goal_post_hi;
  float kick_threshold;
  // The world's positions are rounded to this (metres) and its velocities
  // worked out from them; 0 when velocities are given.
  float position_step;
  int play_on_count;
  int spare_count;
  int their_possession_count;
  int my_possession_count;
  int shots_at_left_goal;
  int scored_at_left_goal;
  int shots_at_right_goal;
  int scored_at_right_goal;
  char shot_left_pending;
  char shot_right_pending;
  int their_goalie;
  char goalie_known;
  char goalie_caught;
  char goalie_holding;
  char goalie_kick_pending;
  int goalie_hold_cycles;
  GoalieKickInfo goalie_kicks[MAX_GOALIE_KICKS];
  int num_goalie_kicks;
  int goalie_kicks_crossing;
  KickClusterInfo kick_clusters[MAX_KICK_CLUSTERS];
  int num_kick_clusters;
  float goalie_kick_max_x;
  float goalie_kick_min_x;
  TeamSide my_side;
  TeamSide their_side;
  TeamSide team_with_ball;
  float player_types[NUM_PLAYER_TYPES][PLAYER_TYPE_VALUES];
  int num_player_types;
  char types_assigned;
  int assigned_type[PLAYER_ARRAY];

  // ---- what this coach keeps beyond the state above, each in its part ----
  ServerRules rules;      // halves, substitutions, types, the parameters' sources
  char mode_known;        // the play mode in force is known
  char kicked_off;        // the first kick-off has happened
  TypeWord type_word;     // the server's word on the players' types
  Cards cards;
  // The free-form say messages of the game are spent; those said so far.
  char says_spent;
  int says_made;
  // Where the coach's commands go, and those sent and not yet answered.
  CommandChannel commands;
  // The server's refusals and errors already reported, and their counts.
  RepeatLog repeats;
  // Synch mode: a (think) has come; the cycle's decision waits for the
  // next one (act_due).
  char synch_mode;
  char act_due;
  // Sights since the last dead ball or world-state broadcast, outside
  // play_on.
  int count_play_off;
  // What the match report tells beyond the fields above.
  GameAnalysis analysis;
  // The own team's logo and its sending; each side's logo as the server
  // took it (for the report).
  TeamGraphic graphic;
  TeamLogos logos;
  // The players' types found by watching them (both teams).
  TypeWatch watch;

  // ---- how each team lines up, found by watching it (both teams) ----
  FormationWatch formation;  // fixed storage: nothing allocated per sight
  FormationSaid formation_said;

  // No constructor of its own: the memory object is value-initialised, so
  // every field starts at zero, and the rectangles and vectors take their
  // default constructors.

  // state and regions
  // The world model's ring of cycles, then the coach's state; FALSE when
  // the ring cannot be built.
  Bool InitializeAll();
  Bool Initialize();
  void Initialize_Regions();
  void Initialize_Statistics();
  void Initialize_OpponentModelling();
  void Write_Statistics();
  void Write_OpponentModelling();
  void Calculate_OpponentModelling();

  // per-sight cycle: what observes runs on every sight, live and in a
  // replay; what acts only in a live session with coach_setplays on.
  void SetplaySightHandler();
  // Synch mode's (think): every message of the cycle is in; the coach
  // decides once, before the session answers (done).
  void ThinkHandler();
  void ObserveSight();
  void ActOnSight();
  void World_State_Update();
  void SetplayPlayerSoundHandler();
  // A status report heard from an own player: his stamina and recovery,
  // unless the report is stale.
  void StatusHeard(const HeardStatus& status);
  // The report tells a recovery lower than the player can have reached
  // since his latest confirmed change: it was written about the player
  // who left.
  bool ReportIsStale(const HeardStatus& status);

  // possession
  void ReviseTeamWithBall();
  void GetClosestPlayerToPoint(Vector point, TeamSide side, int past, int* number, float* distance);
  void GetClosestPlayerToPoint(Vector point, int past, int* number, TeamSide* side, float* distance);
  void GetClosestPlayerToVector(Vector direction, Vector origin, TeamSide side, int past, int* number, float* angle);

  // player types and substitutions
  void AssignPlayerTypes();
  void DecideSubstitutions();
  void MakeSubstitutions();
  // Asks the server for the planned types that the players do not have.
  void RequestPlannedTypes();
  // Tells the players whose type the server confirmed, when a say is allowed.
  void SayTypeNotices();
  // The types found by watching: set up once the server's parameters and
  // every player type have arrived; fed every sight; the opponents' new
  // claims said when a say is allowed; a refused (ot ...) said again.
  void SetupTypeWatch();
  void ObserveTypes();
  // Every sight: the formation watch is fed both teams' places. The
  // opponents' formation is said when a say is allowed, once it is known
  // and again when it changes; a refused (of ...) is said again.
  void ObserveFormation();
  // What the watch is given of the newest sight; FALSE when it is of no
  // use to it (a stoppage other than a kick-off).
  bool FormationSightNow(FormationSight* out);
  void SayOpponentFormation();
  void OpponentFormationRefused(const char* command);
  // Whether a say of the kind may be made now: when the game's says run
  // short, each kind keeps back the says that the kinds before it may
  // still need.
  enum SayKind { SK_TypeNotice, SK_OpponentTypes, SK_Formation, SK_WorldState };
  bool SayAllowed(SayKind kind);
  void SayOpponentTypes();
  void OpponentTypesRefused(const char* command);
  // The server's word: a change of an own player's type was made (its
  // answer to the coach's command, or its own notice), refused, or an
  // opponent's type changed.
  void TypeChangeConfirmed(int number, int type);
  void TypeChangeRefused(int number, int type, const char* reason);
  void OpponentTypeChanged(int number);
  void SayRefused(const char* command, const char* reason);
  void SubstitutionsAllowed(int count);
  // The first kick-off has happened (from a referee word or a sight's time).
  void NoteKickOff();
  void RecordCard(TeamSide side, int number, bool red);
  bool SentOff(TeamSide side, int number);
  // The best-ranked type that the team may still take, or -1.
  int FreeTypeByRank(int first_rank);
  // The type's place in the ranking (0 for the default type), -1 when it
  // has none.
  int RankOfType(int type) const;

  // the server's parameters have arrived: derives again what depends on them
  void ServerParamsChanged(float old_stamina_max);
  // A time of a game with halves of 3000 cycles, for this game's halves;
  // ScaledGameTime for a time counted towards the end of a game of two
  // such halves, for this game's halves and their number.
  int ScaledTime(int time) const;
  int ScaledGameTime(int time) const;

  // advice messages
  void ChangeTactic(int tactic);
  void TacticalAnalysis();
  void SendCoachMessage();
  void SendCoachMessageComplete();
  // The text that SendCoachMessageComplete says.
  void ComposeCoachMessageComplete(char* report, size_t size) const;

  // statistics
  void Calculate_Statistics();

  // the match report's records
  void Initialize_Analysis();
  // Once per cycle, after the statistics: kicks, passes, play modes.
  void Analyze_Cycle();
  // The cycle's kick as the coach's detection saw it (play_on only).
  // reach: per team, a bit (1 << number) for each player who could have
  // kicked; null when only the kicker is known.
  void NoteDetectedKick(bool kicked, TeamSide side, int number, const unsigned* reach);
  void NoteShot(TeamSide goal, TeamSide side, int number, const BallInfo& ball);
  void NoteShotScored(TeamSide goal);
  // A side's score as the referee or the log tells it.
  void NoteScore(TeamSide side, int score);
  void NoteType(TeamSide side, int number, int type);
  void NoteEvent(MatchEventKind kind, TeamSide side, int number, int from, int to);
  // The side of the player nearest to the ball among those who kicked in
  // this cycle by the log, and his number; FALSE when nobody did.
  bool LogKicker(TeamSide* side, int* number);
  // Live sights of protocol 13 and later: the kicks their "k" marks tell,
  // into the analysis' frame_kicks as a log's counters give them.
  void NoteMarkedKicks();
};

#endif
