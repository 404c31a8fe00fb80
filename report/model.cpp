// The match report's model, built from the coach's state part by part.
#include "report/model.h"

#include <cstring>

#include "parse/paramtable.h"
#include "utils/saturate.h"

namespace {

// Colours by TeamColour as PaintOf picks them: blue, red, then grey for anything else; each row
// gives two hex colours and the first one again as RGB bytes.
const TeamPaint kPaint[3] = {
    {"#2b6cd4", "#a9c4f0", {0x2b, 0x6c, 0xd4}},
    {"#d7332b", "#f2b0ab", {0xd7, 0x33, 0x2b}},
    {"#808080", "#d0d0d0", {0x80, 0x80, 0x80}},
};

// How many records a list holds: the count clamped to 0 and to the array's size, so 250 shots with
// room for 200 give 200.
int count_shown(int count, int recorded) { return count < 0 ? 0 : count < recorded ? count : recorded; }

void add_parameter(ReportParameters* p, const char* name, double value, bool integer, const char* source) {
  // Parameters past REPORT_PARAMETERS are dropped without notice.
  if (p->count >= REPORT_PARAMETERS) return;
  p->parameter[p->count++] = {name, value, integer, source};
}

// Appends "name value" to the part of the line for one source.
void AppendParameter(char* part, size_t size, const char* name, double value, bool integer) {
  // Once the part is full nothing more is added, and snprintf cuts a last entry that does not fit;
  // whole numbers print without decimals through long long.
  size_t used = strnlen(part, size);
  if (used + 1 >= size) return;
  if (integer) {
    snprintf(part + used, size - used, "%s%s %lld", used ? ", " : "", name, (long long)value);
  } else {
    snprintf(part + used, size - used, "%s%s %g", used ? ", " : "", name, value);
  }
}

}  // namespace

const TeamPaint& PaintOf(TeamColour colour) { return kPaint[colour == TC_Blue ? 0 : colour == TC_Red ? 1 : 2]; }

const char* SideWord(TeamSide side) { return side == TS_Left ? "left" : side == TS_Right ? "right" : "none"; }

const ReportTeam* TeamOnSide(const MatchReport& report, TeamSide side) {
  return side == TS_Left || side == TS_Right ? &report.team[side] : nullptr;
}

// The side whose team name matches the coach's own team is blue and the other red; when neither
// matches, the name that sorts first is blue, so the two still differ. A side that is neither left
// nor right is grey.
TeamColour TeamColourOf(const CoachInfo& coach, TeamSide side) {
  if (side != TS_Left && side != TS_Right) return TC_Grey;
  const char* names[2] = {coach.left_team_name, coach.right_team_name};
  int own;
  if (strcmp(names[0], coach.team_name) == 0) {
    own = 0;
  } else if (strcmp(names[1], coach.team_name) == 0) {
    own = 1;
  } else {
    own = strcmp(names[0], names[1]) <= 0 ? 0 : 1;
  }
  return side == own ? TC_Blue : TC_Red;
}

// -1 when there is nothing to divide by; 40 matched of 50 detected kicks gives 0.8.
double KickPrecision(const KickScore& score) {
  return score.detected > 0 ? (double)score.matched / score.detected : -1;
}

double KickRecall(const KickScore& score) {
  return score.counted > 0 ? (double)score.matched / score.counted : -1;
}

void BuildReportGame(const CoachInfo& coach, ReportGame* g) {
  const GameAnalysis& a = coach.analysis;
  g->first = a.first_time;
  g->last = a.last_time;
  g->frames = a.frames;
  g->play_on = coach.play_on_count;
  g->own_side = coach.my_side;
  g->result_message = a.result_seen;
  CopyText(g->result_text, sizeof g->result_text, a.result_seen ? a.result_text : "");
  g->kicks_from_log = a.kick_truth;
  // Kick counts are taken as coming from the state's bits only when the log tells the kicks and
  // kicks_in_state is set.
  g->kicks_from_bits = a.kick_truth && a.kicks_in_state;
  g->kicks_from_marks = a.kick_marks;
  g->kicks_either = a.either_kicks;
}

// A team that never kicked holds no possession; the share is of the cycles both held, so 300 and
// 100 give 0.75 and 0.25, and both shares are 0 when neither held any.
void HeldPossession(const int possession[2], const long long kicks[2], int held[2], double share[2]) {
  for (int s = 0; s < 2; s++) held[s] = kicks[s] > 0 ? possession[s] : 0;
  long long both = (long long)held[0] + held[1];
  for (int s = 0; s < 2; s++) share[s] = both > 0 ? (double)held[s] / (double)both : 0;
}

void BuildReportTeams(const CoachInfo& coach, ReportTeam team[2]) {
  const GameAnalysis& a = coach.analysis;
  // Sums in 64 bits: a log's counters may stand at the largest int.
  long long kicks[2] = {0, 0}, passes[2] = {0, 0}, lost[2] = {0, 0};
  for (int s = 0; s < 2; s++) {
    // Player numbers start at 1; slot 0 is not summed.
    for (int n = 1; n < ANALYSIS_PLAYERS; n++) {
      kicks[s] += a.kicks[s][n];
      passes[s] += a.passes[s][n];
      lost[s] += a.lost[s][n];
    }
  }
  int held[2];
  double share[2];
  HeldPossession(a.possession, kicks, held, share);
  for (int s = 0; s < 2; s++) {
    ReportTeam& t = team[s];
    TeamSide side = (TeamSide)s;
    t.side = side;
    const char* name = side == TS_Left ? coach.left_team_name : coach.right_team_name;
    CopyText(t.name, sizeof t.name, name);
    // A team without a name is shown by its side's word, "left" or "right".
    CopyText(t.shown, sizeof t.shown, t.name[0] != '\0' ? t.name : SideWord(side));
    t.colour = TeamColourOf(coach, side);
    t.score = a.score[s];
    t.penalties = a.penalties[s];
    double* f = t.figure;
    f[TF_PossessionCycles] = held[s];
    f[TF_PossessionShare] = share[s];
    f[TF_Kicks] = saturate_int((double)kicks[s]);
    f[TF_Passes] = saturate_int((double)passes[s]);
    f[TF_Lost] = saturate_int((double)lost[s]);
    // A shot belongs to the kicker's team.
    f[TF_Shots] = a.team_shots[s];
    f[TF_GoalsFromShots] = a.team_goals_from_shots[s];
    f[TF_OwnGoals] = a.own_goals[s];

    t.types_found = 0;
    t.types_found_by = -1;
    // types_found counts the players with a claim of 0 or more, and types_found_by is the latest
    // cycle among their claims, -1 with none.
    for (int n = 1; n <= coach.team_size && n < ANALYSIS_PLAYERS; n++) {
      if (coach.watch.inference.Claim(side, n) < 0) continue;
      t.types_found++;
      if (coach.watch.inference.ClaimCycle(side, n) > t.types_found_by) t.types_found_by = coach.watch.inference.ClaimCycle(side, n);
    }
    t.types_known = false;
    // A team's types are known once any of its players has a type of 0 or more.
    for (int n = 1; n < ANALYSIS_PLAYERS; n++) t.types_known = t.types_known || a.types[s][n] >= 0;
    t.type_claims_checked = a.type_claims_checked[s];
    t.type_claims_wrong = a.type_claims_wrong[s];
  }
}

void BuildReportDetection(const CoachInfo& coach, ReportKickDetection* d) {
  d->scored = coach.analysis.kick_truth;
  for (int s = 0; s < 3; s++) d->score[s] = coach.analysis.detection[s];
}

void BuildReportShots(const CoachInfo& coach, ReportShots* shots) {
  const GameAnalysis& a = coach.analysis;
  shots->count = a.num_shots;
  shots->recorded = count_shown(a.num_shots, MAX_SHOTS);
  // Only the records held are copied; count keeps the full number.
  memcpy(shots->shot, a.shots, sizeof(ShotRecord) * shots->recorded);
}

void BuildReportPlayers(const CoachInfo& coach, ReportPlayers* players) {
  const GameAnalysis& a = coach.analysis;
  // Team size clamped to 0 and to ANALYSIS_PLAYERS - 1, since numbers run from 1 and slot n - 1 of
  // the report holds number n.
  int count = coach.team_size < 0 ? 0 : coach.team_size < ANALYSIS_PLAYERS - 1 ? coach.team_size : ANALYSIS_PLAYERS - 1;
  players->count = count;
  for (int s = 0; s < 2; s++) {
    TeamSide side = (TeamSide)s;
    for (int n = 1; n <= count; n++) {
      ReportPlayer& p = players->player[s][n - 1];
      p.number = n;
      p.type = a.types[s][n];
      p.type_inferred = coach.watch.inference.Claim(side, n);
      p.type_inferred_cycle = coach.watch.inference.ClaimCycle(side, n);
      p.kicks = a.kicks[s][n];
      p.passes = a.passes[s][n];
      p.lost = a.lost[s][n];
      p.card = coach.cards.shown[s][n];
      // Only the goalkeeper of the side the coach calls theirs, and only once he is known, is
      // marked.
      p.goalkeeper = coach.goalie_known && coach.their_side == side && coach.their_goalie == n;
    }
  }
}

void BuildReportRegions(const CoachInfo& coach, ReportRegions* regions) {
  for (int i = 0; i < NUM_REGIONS; i++) {
    ReportRegion& r = regions->region[i];
    r.area = coach.regions[i];
    // The statistics' columns: 0 every cycle, 1 + side by the side last nearest.
    r.ball = coach.region_stats[i][0];
    for (int s = 0; s < 2; s++) {
      r.last_near[s] = coach.region_stats[i][1 + s];
      r.handovers[s] = coach.region_passes[i][1 + s];
      r.turnovers[s] = coach.region_losses[i][1 + s];
    }
  }
}

void BuildReportGoalkeeper(const CoachInfo& coach, ReportGoalkeeper* g) {
  // Any other side value becomes TS_None; the number is -1 while the goalkeeper is unknown.
  g->side = coach.their_side == TS_Left || coach.their_side == TS_Right ? coach.their_side : TS_None;
  g->number = coach.goalie_known ? coach.their_goalie : -1;
  g->kicks = coach.num_goalie_kicks;
  g->hold_cycles = coach.goalie_hold_cycles;
  g->crossing = coach.goalie_kicks_crossing;
  // A record is complete once its hold has ended.
  g->recorded = count_shown(coach.num_goalie_kicks - (coach.goalie_holding ? 1 : 0), MAX_GOALIE_KICKS);
  memcpy(g->record, coach.goalie_kicks, sizeof(GoalieKickInfo) * g->recorded);
  g->clusters = count_shown(coach.num_kick_clusters, MAX_KICK_CLUSTERS);
  memcpy(g->cluster, coach.kick_clusters, sizeof(KickClusterInfo) * g->clusters);
}

void BuildReportPlayModes(const CoachInfo& coach, ReportPlayModes* m) {
  const GameAnalysis& a = coach.analysis;
  memcpy(m->count, a.mode_count, sizeof m->count);
  m->changes = a.num_modes;
  m->recorded = count_shown(a.num_modes, MAX_MODE_CHANGES);
  memcpy(m->change, a.modes, sizeof(ModeChange) * m->recorded);
  // The cycles at which the halves end, by the half's length in use.
  m->normal_halves = coach.rules.nr_normal_halfs;
  m->half_ends = 0;
  // Half h ends at h times half_time; only ends within the first and last cycles seen are kept, up
  // to REPORT_HALF_ENDS. With half_time 3000 and two halves, a log of cycles 0 to 5000 lists 3000
  // alone.
  for (int h = 1; coach.half_time > 0 && h <= coach.rules.nr_normal_halfs && m->half_ends < REPORT_HALF_ENDS; h++) {
    long long t = (long long)h * coach.half_time;
    if (t < a.first_time || t > a.last_time) continue;
    m->half_end[m->half_ends] = (int)t;
    m->half_number[m->half_ends] = h;
    m->half_ends++;
  }
}

void BuildReportEvents(const CoachInfo& coach, ReportEvents* events) {
  const GameAnalysis& a = coach.analysis;
  events->count = a.num_events;
  events->recorded = count_shown(a.num_events, MAX_MATCH_EVENTS);
  memcpy(events->event, a.events, sizeof(MatchEvent) * events->recorded);
}

void BuildReportFormations(const CoachInfo& coach, ReportFormations* formations) {
  for (int s = 0; s < 2; s++) {
    const TeamFormation& t = coach.formation.team[s];
    ReportTeamFormation& f = formations->team[s];
    // The count is clamped to FORMATION_PERIODS, but the whole period array is copied, counted or
    // not.
    f.count = t.count < 0 ? 0 : t.count < FORMATION_PERIODS ? t.count : FORMATION_PERIODS;
    f.play = t.play;
    memcpy(f.period, t.periods, sizeof f.period);
    // The writers read the lines as text.
    for (FormationPeriod& p : f.period) p.lines[FORMATION_LINES - 1] = '\0';
  }
}

void SummariseFormations(const ReportFormations& formations, ReportFormationSummary* summary) {
  for (int s = 0; s < 2; s++) {
    const ReportTeamFormation& f = formations.team[s];
    int most = -1;
    for (int i = 0; i < f.count; i++)
      if (f.period[i].lines[0] != '\0' && (most < 0 || f.period[i].play > f.period[most].play)) most = i;
    CopyText(summary->lines[s], sizeof summary->lines[s], most >= 0 ? f.period[most].lines : "");
  }
}

void SentOffText(const ReportEvents& events, TeamSide side, int by_cycle, char* text, size_t size) {
  if (size == 0) return;
  text[0] = '\0';
  for (int i = 0; i < events.recorded; i++) {
    const MatchEvent& e = events.event[i];
    // Only red cards of this side shown by by_cycle count; each adds "without N, sent off at cycle
    // T", joined by semicolons, until the text is full.
    if (e.kind != ME_Red || e.side != side || e.time > by_cycle) continue;
    size_t used = strnlen(text, size);
    if (used + 1 >= size) return;
    snprintf(text + used, size - used, "%swithout %d, sent off at cycle %d", used ? "; " : "", e.number, e.time);
  }
}

void BuildReportParameters(const CoachInfo& coach, ReportParameters* p) {
  p->count = 0;
  // Server parameters first, then player ones, each in its table's order and only when the table
  // marks it as reported.
  for (ParamKind kind : {PK_Server, PK_Player}) {
    int count;
    const ServerParam* table = ParamsOf(kind, &count);
    for (int k = 0; k < count; k++) {
      if (!table[k].reported) continue;
      bool integer;
      double value = HeldParam(coach, table[k], &integer);
      add_parameter(p, table[k].name, value, integer, ParamSourceName((ParamSource)coach.rules.param_source[kind][k]));
    }
  }
  // The coach's own figures beside the server's.
  add_parameter(p, "team_size", coach.team_size, true, "derived");
  add_parameter(p, "kick_threshold", coach.kick_threshold, false, "derived");
}

void ParameterSourcesLine(const ReportParameters& parameters, char* line, size_t size) {
  // Only parameters whose source is estimated or options are listed, in two parts joined by "; ",
  // each with its heading and left out when empty.
  char estimated[300] = "", options[300] = "";
  for (int i = 0; i < parameters.count; i++) {
    const ReportParameter& p = parameters.parameter[i];
    if (strcmp(p.source, "estimated") == 0) AppendParameter(estimated, sizeof estimated, p.name, p.value, p.integer);
    if (strcmp(p.source, "options") == 0) AppendParameter(options, sizeof options, p.name, p.value, p.integer);
  }
  snprintf(line, size, "%s%s%s%s%s", estimated[0] ? "estimated from the game: " : "", estimated,
           estimated[0] && options[0] ? "; " : "", options[0] ? "from the options: " : "", options);
}

void BuildReportLogos(const CoachInfo& coach, TeamLogos* logos) { *logos = coach.logos; }

// Each part is built from the coach's state alone, none reading another part of the report, so
// they can be built in any order.
void BuildMatchReport(const CoachInfo& coach, const ReportSource& source, MatchReport* report) {
  report->source = source;
  BuildReportGame(coach, &report->game);
  BuildReportTeams(coach, report->team);
  BuildReportDetection(coach, &report->detection);
  BuildReportShots(coach, &report->shots);
  BuildReportPlayers(coach, &report->players);
  BuildReportRegions(coach, &report->regions);
  BuildReportGoalkeeper(coach, &report->goalkeeper);
  BuildReportPlayModes(coach, &report->modes);
  BuildReportEvents(coach, &report->events);
  BuildReportFormations(coach, &report->formations);
  BuildReportParameters(coach, &report->parameters);
  BuildReportLogos(coach, &report->logos);
  report->goal_width = coach.goal_width;
  report->ball_decay = coach.ball_decay;
  coach.ComposeCoachMessageComplete(report->message_for_players, sizeof report->message_for_players);
}

// The sights' marks win over the log's count, which wins over detection.
const char* KickSourceNote(const ReportGame& game) {
  if (game.kicks_from_marks) return " (the sights' marks)";
  return game.kicks_from_log ? " (the log's count)" : " (detected)";
}
