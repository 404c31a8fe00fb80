// How a team lines up, found by watching it play: each field player's
// home position and spread, the lines (defence, midfield, attack, written
// D-M-A) and each player's line, in periods that a change of shape begins.
//
// A team moves with the ball and stretches or squeezes as it goes, and
// the one nearest to the ball chases it. So every sight of play (play_on)
// gives each field player a place along the field relative to his team:
// his distance ahead of the team's centre in units of the team's spread
// along the field that sight, the team's nearest player to the ball left
// out (the two teams take turns, each counted every second sight:
// neighbouring sights show nearly the same). The median of those places over the play sorts the players from
// back to front; the lines are the groups that the widest gaps between
// neighbours part (2 to 6 in the defence and the midfield, 0 to 6 in the
// attack). Play is counted in blocks; the last few blocks, set against
// the period's lines, tell a new shape. Fixed storage; the per-sight step
// only counts, and the lines are worked out once a block.
//
// Use: Observe every sight (live or a game log's frame), both teams; read
// team[side] (TS_Left, TS_Right) and the periods in it. Nothing else.
#ifndef COACH_FORMATION_H
#define COACH_FORMATION_H

#include "codec/formationline.h"
#include "geometry/geometry.h"
#include "utils/utils.h"

#define FORMATION_NUMBERS 12  // by uniform number, 1 to 11
#define FORMATION_PERIODS 8   // periods of one team in a game; the last one goes on
#define FORMATION_LINES 12    // "D-M-A" and its terminating zero
#define FORMATION_BINS 40     // places ahead of the centre from -3 to 3, 0.15 each
#define FORMATION_EVERY 2     // a team's places are counted every second sight of play: the teams take turns
#define FORMATION_BLOCK 20    // places counted (40 sights of play) before the lines are worked out again
#define FORMATION_WINDOW 8    // the latest blocks (320 sights of play) that may show a new shape
// Sights of play of a team before its lines are told.
#define FORMATION_MIN_PLAY 200

// One player in a period, in the team's own frame: metres, its own goal at
// x = -52.5, attacking towards positive x.
struct FormationPlayer {
  int line;                  // FormationLine; FL_None: not in the lines (never seen in play, or sent off)
  float x, y;                // home position: where he stands on average in play
  float spread_x, spread_y;  // how far he ranges: the standard deviation of his place
};

// A stretch of the game in which the team kept one shape.
struct FormationPeriod {
  int from, to;  // cycles: the first and the latest sight of play in it
  int play;      // sights of play in it
  // "4-4-2" (D-M-A, the goalkeeper left out); empty while there has been
  // too little play to tell ("not enough play yet").
  char lines[FORMATION_LINES];
  int lines_play;  // its sights of play when the lines last changed
  FormationPlayer players[FORMATION_NUMBERS];
};

// The counts of one block of play, sight by sight, and of the latest
// blocks together (the window): small counts, so that a block's end
// touches little memory.
struct FormationBlock {
  unsigned char samples[FORMATION_NUMBERS];
  unsigned char place[FORMATION_NUMBERS][FORMATION_BINS];  // how often each place ahead of the centre
  float sum_x[FORMATION_NUMBERS], sum_y[FORMATION_NUMBERS];
  float sum_xx[FORMATION_NUMBERS], sum_yy[FORMATION_NUMBERS];
  void Add(const FormationBlock& block);
  void Subtract(const FormationBlock& block);
};
static_assert(FORMATION_BLOCK * FORMATION_WINDOW < 256, "a window's counts fit their bytes");

// The running counts behind one team's period: whole blocks, up to
// FORMATION_PERIOD_SAMPLES places a player (later ones are not needed).
#define FORMATION_PERIOD_SAMPLES 60000
struct FormationCounts {
  int samples[FORMATION_NUMBERS];
  unsigned short place[FORMATION_NUMBERS][FORMATION_BINS];
  double sum_x[FORMATION_NUMBERS], sum_y[FORMATION_NUMBERS];
  double sum_xx[FORMATION_NUMBERS], sum_yy[FORMATION_NUMBERS];
  void Add(const FormationBlock& block);
};

struct TeamFormation {
  FormationPeriod periods[FORMATION_PERIODS];
  int count;  // periods begun; 0 before the first sight of play
  int play;   // sights of play in the game
  // The counts of the current period, of the block being filled and of
  // the latest whole blocks (a ring) with their sum.
  FormationCounts period_counts;
  FormationBlock block;
  FormationBlock recent[FORMATION_WINDOW];
  FormationBlock window;
  int period_play;  // sights of play that period_counts stands for
  int block_play;
  int blocks;      // whole blocks so far (the ring's position)
  int misfits;     // latest blocks in a row whose window does not fit the period's lines
  // Where the team lined up for its latest kick-off (its field players,
  // in its own frame), and for the one under way.
  Vector setup[FORMATION_NUMBERS];
  bool setup_present[FORMATION_NUMBERS];
  bool has_setup;
  Vector kickoff[FORMATION_NUMBERS];
  bool kickoff_present[FORMATION_NUMBERS];
  int kickoff_cycle;
  bool kickoff_pending;
  // Times a period began or the current one's lines and players were
  // worked out again (its from, lines and players change only then): a
  // copy of the current period holds while this is the same.
  int revision;
  const FormationPeriod* Current() const { return count > 0 ? &periods[count - 1] : nullptr; }
};

// What the play is in a sight.
enum FormationMoment { FM_Stopped, FM_Play, FM_KickOff };

// What the watch is given of one sight or frame, in the field's frame.
struct FormationSight {
  int cycle;
  int moment;  // FormationMoment: play_on, a kick-off, any other stoppage
  Vector ball;
  bool present[2][FORMATION_NUMBERS];   // by side and number: in the sight
  bool sent_off[2][FORMATION_NUMBERS];  // shown a red card
  Vector pos[2][FORMATION_NUMBERS];     // of every slot: (0, 0) for one not present
};

struct FormationWatch {
  TeamFormation team[2];
  int play_sights;  // sights of play so far: whose turn it is
  void Observe(const FormationSight& sight);
};

// What the coach last told its players of the opponents' formation.
#define FORMATION_SAYS_MAX 8   // (of ...) messages a game at the most
#define FORMATION_SAYS_KEPT 2  // says that world states leave for a new shape
// Sights of play that a period's new lines must hold before they are told
// again (a new period and a player sent off are told at once).
#define FORMATION_STEADY 200
struct FormationSaid {
  int period;  // the opponents' period told (1 for the first), 0 for none
  char lines[FORMATION_LINES];
  int line[FORMATION_NUMBERS];
  int says;  // (of ...) said in the game
};

// The lines of players whose places ahead of the centre are place[n] for
// the numbers with take[n] (field players, 2 to 11): line[n] gets each
// one's FormationLine (FL_None for the others), lines the "D-M-A". FALSE,
// with nothing written, for fewer than 4 players. gap: the narrowest gap
// between two lines.
bool FormationLinesOf(const float place[FORMATION_NUMBERS], const bool take[FORMATION_NUMBERS],
                      int line[FORMATION_NUMBERS], char lines[FORMATION_LINES], float* gap);

#endif
