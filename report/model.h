// The match report as figures: one plain struct of fixed size, built from
// the coach's state after a replay or a live session (or at any moment of
// one: the figures so far), and the only thing the writers read. It is
// built in parts, each by its own function, so that a view that needs a
// few of them builds only those; nothing is allocated.
//
// Each figure's name, definition and unit: report/figures.h.
#ifndef REPORT_MODEL_H
#define REPORT_MODEL_H

#include "coach/MemCoach.h"
#include "report/figures.h"

// Where the game came from: a log file and its format ("game log version
// 6", ...), or a live session (path empty, format "live session").
struct ReportSource {
  const char* path;
  const char* format;
  // The log ended before the game's end at this cycle; -1 when it did not.
  int cut_at = -1;
  // A fault of the file ended the reading where it was found: at this byte
  // (of the compressed file when damaged_packed, else of the log); -1 when
  // none did. damage says what the fault is ("" when unknown), and
  // damage_before that it lies somewhere before that byte (a compressed
  // stream's checksum found it only at its end).
  long long damaged_at = -1;
  bool damaged_packed = false;
  bool damage_before = false;
  const char* damage = "";
  // Records skipped (or read in part) as malformed, and the byte of the
  // log where the first one is (-1 for none).
  int malformed = 0;
  long long first_malformed_at = -1;
  // The last cycle read (how far the replay got) when a fault ended it.
  int read_to = -1;
  // A live session stopped by a signal before the game's end, at this
  // cycle; -1 when it was not.
  int stopped_at = -1;
};

#define REPORT_TEAM_NAME 24
#define REPORT_MESSAGE 1000
#define REPORT_PARAMETERS 48
#define REPORT_HALF_ENDS 100

// The colours of the page: each team keeps one whatever its side (the
// team named by -team_name blue, its opponent red; between two other teams
// blue for the name first in byte order); a side nobody knows is grey.
enum TeamColour { TC_Blue, TC_Red, TC_Grey };
struct TeamPaint {
  const char* strong;  // markers, lines, swatches: "#2b6cd4"
  const char* light;   // bands and light fills
  int rgb[3];          // strong, as numbers
};
const TeamPaint& PaintOf(TeamColour colour);

// The game as a whole: its cycles and where its kicks came from.
struct ReportGame {
  int first, last;  // cycles
  int frames;       // sights or show frames analysed
  int play_on;      // cycles of play_on
  TeamSide own_side;
  bool result_message;  // the log's final (result ...) message was read
  char result_text[RESULT_TEXT];
  // The log's kick counters (or the players' kick bits) told the kicks;
  // else the coach's detection did.
  bool kicks_from_log;
  bool kicks_from_bits;  // the log told them by the players' kick bits (versions 1 and 2)
  // Live, the sights' "k" marks told them (protocol 13 and later); so
  // kicks_from_log is set too: they stand in for the log's counters.
  bool kicks_from_marks;
  // Of the detected kicks, those that players of both teams could have
  // made (each team is given one).
  int kicks_either;
};

struct ReportTeam {
  TeamSide side;
  char name[REPORT_TEAM_NAME];   // as the log or the server gave it; empty when unknown
  char shown[REPORT_TEAM_NAME];  // the name, or "left" / "right" when unknown
  TeamColour colour;
  int score;
  int penalties;  // goals in the penalty shoot-out; -1 without one
  double figure[TF_COUNT];  // TeamFigure
  // The types found by watching: players with a claim, the cycle of the
  // latest claim (-1 without one); where the records know the types, the
  // claims checked against them and the wrong ones.
  int types_found;
  int types_found_by;
  bool types_known;
  int type_claims_checked, type_claims_wrong;
};

struct ReportPlayer {
  int number;
  int type;           // the log's or the server's; -1 when unknown
  int type_inferred;  // found by watching; -1 while not found
  int type_inferred_cycle;
  int kicks, passes, lost;
  int card;  // 0, CARD_YELLOW or CARD_RED
  bool goalkeeper;  // the opponents' goalkeeper, as the coach found him
};

struct ReportPlayers {
  int count;  // per team
  ReportPlayer player[2][PLAYER_ARRAY - 1];  // by side, uniform number - 1
};

struct ReportShots {
  int count;  // shots seen; past MAX_SHOTS only the first are recorded
  int recorded;
  ShotRecord shot[MAX_SHOTS];
};

struct ReportEvents {
  int count;
  int recorded;
  MatchEvent event[MAX_MATCH_EVENTS];
};

struct ReportGoalkeeper {
  TeamSide side;  // the opponents' side, TS_None when no side was watched
  int number;     // -1 until a catch and his free kick showed him
  int kicks;      // free kicks after catches in which he held the ball
  int hold_cycles;
  int crossing;   // recorded kicks with hold and kick on opposite sides of y = 0
  int recorded;   // complete records (a record is complete once its hold ended)
  GoalieKickInfo record[MAX_GOALIE_KICKS];
  int clusters;
  KickClusterInfo cluster[MAX_KICK_CLUSTERS];
};

// One field region's counts.
struct ReportRegion {
  Rectangle area;
  int ball;          // cycles with the ball inside
  // By side: of them, those with a player of that side the last one
  // nearest the ball at a change of its motion; where the nearest player
  // changed within that side (handovers) or from it to the other
  // (turnovers). They are not the teams' passes and balls lost, which
  // follow kicks.
  int last_near[2];
  int handovers[2];
  int turnovers[2];
};

struct ReportRegions {
  ReportRegion region[NUM_REGIONS];
};

struct ReportPlayModes {
  int count[PM_COUNT];  // times each play mode began
  int changes;          // changes of mode seen; past MAX_MODE_CHANGES only the first are recorded
  int recorded;
  ModeChange change[MAX_MODE_CHANGES];
  // The cycles at which the halves end within the game's cycles, and the
  // number of normal halves (the last of them ends the game).
  int half_ends;
  int half_end[REPORT_HALF_ENDS];
  int half_number[REPORT_HALF_ENDS];
  int normal_halves;
};

struct ReportParameter {
  const char* name;
  double value;
  bool integer;
  const char* source;  // "log", "estimated", "options" or "derived"
};

struct ReportParameters {
  int count;
  ReportParameter parameter[REPORT_PARAMETERS];
};

// The coach's kick detection against the log's kicks, in cycles of
// play_on: left, right, either side.
struct ReportKickDetection {
  bool scored;  // the log tells kicks
  KickScore score[3];
};

// Each team's formation found by watching, period by period, as the
// watch keeps it (coach/formation.h): home positions and spreads in the
// team's own frame (its goal at x = -52.5, attacking toward positive x).
// A period's lines are empty while there was too little play to tell; a
// player is in the shape when his line is not FL_None.
struct ReportTeamFormation {
  int count;  // periods; 0 before the first sight of play
  int play;   // sights of play in the game
  FormationPeriod period[FORMATION_PERIODS];
};

struct ReportFormations {
  ReportTeamFormation team[2];  // by side
};

// What a row of many games shows of the formations: each team's lines in
// its period with the most play among those whose lines are known; empty
// when none is.
struct ReportFormationSummary {
  char lines[2][FORMATION_LINES];
};

struct MatchReport {
  ReportSource source;
  ReportGame game;
  ReportTeam team[2];  // by side
  ReportKickDetection detection;
  ReportShots shots;
  ReportPlayers players;
  ReportRegions regions;
  ReportGoalkeeper goalkeeper;
  ReportPlayModes modes;
  ReportEvents events;
  ReportFormations formations;
  ReportParameters parameters;
  TeamLogos logos;    // each side's logo as the game showed it
  double goal_width;  // for the pictures
  double ball_decay;
  char message_for_players[REPORT_MESSAGE];
};

// The whole model; each part alone below.
void BuildMatchReport(const CoachInfo& coach, const ReportSource& source, MatchReport* report);
void BuildReportGame(const CoachInfo& coach, ReportGame* game);
void BuildReportTeams(const CoachInfo& coach, ReportTeam team[2]);
void BuildReportDetection(const CoachInfo& coach, ReportKickDetection* detection);
void BuildReportShots(const CoachInfo& coach, ReportShots* shots);
void BuildReportPlayers(const CoachInfo& coach, ReportPlayers* players);
void BuildReportRegions(const CoachInfo& coach, ReportRegions* regions);
void BuildReportGoalkeeper(const CoachInfo& coach, ReportGoalkeeper* goalkeeper);
void BuildReportPlayModes(const CoachInfo& coach, ReportPlayModes* modes);
void BuildReportEvents(const CoachInfo& coach, ReportEvents* events);
void BuildReportFormations(const CoachInfo& coach, ReportFormations* formations);
void SummariseFormations(const ReportFormations& formations, ReportFormationSummary* summary);
void BuildReportParameters(const CoachInfo& coach, ReportParameters* parameters);
void BuildReportLogos(const CoachInfo& coach, TeamLogos* logos);

// The colour of a side's team; the same for a team in every game.
TeamColour TeamColourOf(const CoachInfo& coach, TeamSide side);

// The cycles of play_on on the ball that count for each side, from the
// cycles each had it and its kicks (a team that never kicked never had the
// ball: its cycles after a restart that it did not take are nobody's), and
// their shares of both.
void HeldPossession(const int possession[2], const long long kicks[2], int held[2], double share[2]);

// precision and recall of a kick score; -1 when undefined.
double KickPrecision(const KickScore& score);
double KickRecall(const KickScore& score);

// The report's one line on the parameters that came from elsewhere than
// the log: "estimated from the game: ball_decay 0.938, half_time 600;
// from the options: stamina_max 2000", empty when all came from the log.
void ParameterSourcesLine(const ReportParameters& parameters, char* line, size_t size);

// The players of a side sent off by a cycle (of the events recorded), as
// a period's lines leave them out: "without 7, sent off at cycle 1907",
// joined by "; "; empty when none was.
void SentOffText(const ReportEvents& events, TeamSide side, int by_cycle, char* text, size_t size);

// The team on a side, null for no side.
const ReportTeam* TeamOnSide(const MatchReport& report, TeamSide side);
// The word of a side: "left", "right", or "none".
const char* SideWord(TeamSide side);
// What a kicks' row adds to its label: " (the log's count)", " (the
// sights' marks)" or " (detected)".
const char* KickSourceNote(const ReportGame& game);

#endif
