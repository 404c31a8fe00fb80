// Every figure's words, in one place.
#include "report/figures.h"

namespace {

// Prefix of the JSON pointers in the team figures' rows, undefined again right after the table.
#define TEAM "/$defs/team/properties/"

// Rows in TeamFigure's order, since TeamFigureOf and ReportFigure index this table by the enum.
// Each row is the figure's schema pointer, label, definition and unit, then its JSON group and
// key, format, FigureShown bits, summary join and whether the label names the kick source. So the
// share row goes to the JSON as possession.share and to the batch as left_possession_share, while
// the cycles row, with no bits, shows only in the JSON and on the page. Lost joins the passes row
// with a slash and goals from shots the shots row in brackets.
const TeamFigureDef kTeamFigures[TF_COUNT] = {
    {{TEAM "possession/properties/cycles", "cycles of play_on on the ball",
      "cycles of play_on in which this team had the ball: from its kick (or the restart it takes) to the next "
      "kick of the other team; 0 for a team that never kicked",
      "cycles"},
     "possession", "cycles", FF_Count, 0, SJ_Row, false},
    {{TEAM "possession/properties/share", "possession in play",
      "this team's cycles on the ball as a share of the cycles of play_on in which either team had it", "share"},
     "possession", "share", FF_Share, FS_Summary | FS_Batch, SJ_Row, false},
    {{TEAM "kicks", "kicks",
      "kicks of the team's players: the log's count where it tells them, else the coach's detection in play_on",
      "kicks"},
     nullptr, "kicks", FF_Count, FS_Summary | FS_Batch, SJ_Row, true},
    {{TEAM "passes", "passes", "kicks followed, in the same play, by a kick of a team-mate", "kicks"},
     nullptr, "passes", FF_Count, FS_Summary | FS_Batch, SJ_Row, false},
    {{TEAM "lost", "balls lost", "kicks followed, in the same play, by a kick of an opponent", "kicks"},
     nullptr, "lost", FF_Count, FS_Summary | FS_Batch, SJ_Slash, false},
    {{TEAM "shots", "shots",
      "kicks of this team's players from more than a quarter of the field's length past the halfway line whose "
      "ball heads between the other team's posts and would reach its goal line in fewer than 14 cycles",
      "shots"},
     nullptr, "shots", FF_Count, FS_Summary | FS_Batch, SJ_Row, false},
    {{TEAM "goals_from_shots", "goals from them",
      "of this team's shots, those followed by the kick-off after a goal with no kick in between", "goals"},
     nullptr, "goals_from_shots", FF_Count, FS_Summary | FS_Batch, SJ_Brackets, false},
    {{TEAM "own_goals", "own goals",
      "kicks of this team's players at their own goal, taken as shots would be, followed by the other team's goal",
      "goals"},
     nullptr, "own_goals", FF_Count, FS_Summary | FS_Batch, SJ_Row, false},
};

#undef TEAM

// The figures outside the teams' table.
const FigureDef kGame[GF_COUNT] = {
    {"/$defs/team/properties/score", "score",
     "goals by the log's team records and its final result, or live by the referee's goal words", "goals"},
    {"/$defs/team/properties/penalties", "penalty shoot-out", "goals in the penalty shoot-out, null without one",
     "goals"},
    {"/properties/kicks_either", "of them, either team's",
     "of the detected kicks, those that players of both teams could have made (each team is given one); null "
     "when the log tells the kicks",
     "kicks"},
    {"/properties/cycles/properties/frames", "frames", "sights or show frames analysed", "frames"},
    {"/properties/cycles/properties/play_on", "cycles of play_on", "cycles in play_on", "cycles"},
    {"/$defs/player/properties/type_inferred", "type found",
     "the type found by watching the player move (never read from the log's types), null while not found", "type"},
    {"/$defs/player/properties/type_inferred_cycle", "cycle of the claim",
     "the cycle of the frame that proved type_inferred, null without it", "cycle"},
    {"/properties/regions/items/properties/ball", "cycles with the ball", "cycles with the ball in the region",
     "cycles"},
    {"/properties/regions/items/properties/ball_left", "left had it last",
     "of them, with a left player the last one nearest the ball at a change of its motion", "cycles"},
    {"/properties/regions/items/properties/handovers_left", "handovers left",
     "changes of motion of the ball here at which the player nearest to it changed from one left player to "
     "another (not the kicks of the teams' passes)",
     "changes"},
    {"/properties/regions/items/properties/turnovers_left", "turnovers left",
     "changes of motion of the ball here at which the player nearest to it changed from a left player to a right "
     "one (not the kicks of the teams' balls lost)",
     "changes"},
    {"/properties/goalkeeper/properties/kicks", "kicks after catches",
     "free kicks after catches in which he held the ball", "kicks"},
    {"/properties/goalkeeper/properties/crossing", "kicks across the middle",
     "recorded kicks with hold and kick on opposite sides of y = 0", "kicks"},
    {"/$defs/formation_period/properties/lines", "lines",
     "the defenders, midfielders and attackers found by watching the team play, written D-M-A (the goalkeeper left "
     "out); null while there has been too little play to tell",
     ""},
    {"/$defs/formation_period/properties/play", "cycles of play", "cycles of play_on seen in the period", "cycles"},
    {"/$defs/formation_player/properties/x", "home position",
     "where the player stands on average in play (x, y), in the team's own frame: its goal at x = -52.5, "
     "attacking toward positive x (the right team's field turned round)",
     "metres"},
    {"/$defs/formation_player/properties/spread_x", "spread",
     "how far the player ranges: the standard deviation of his place along the field (spread_y: across it)",
     "metres"},
};

}  // namespace

// An index outside the enum falls back to the first row rather than reading past the table: -1 or
// TF_COUNT gives the possession cycles.
const TeamFigureDef& TeamFigureOf(int figure) {
  return kTeamFigures[figure >= 0 && figure < TF_COUNT ? figure : 0];
}

// The same fallback: an index out of range gives the score's words.
const FigureDef& GameFigureOf(int figure) { return kGame[figure >= 0 && figure < GF_COUNT ? figure : 0]; }

// One flat numbering of every figure: indices 0 to 7 are the eight team rows and 8 to 24 the
// seventeen game figures, 8 being the score. 25, or any negative index, gives null, which ends a
// caller's loop.
const FigureDef* ReportFigure(int index) {
  if (index >= 0 && index < TF_COUNT) return &kTeamFigures[index].def;
  index -= TF_COUNT;
  return index >= 0 && index < GF_COUNT ? &kGame[index] : nullptr;
}
