// How a team lines up, found by watching it play (see formation.h).
#include "coach/formation.h"

#include <cmath>
#include <cstring>

namespace {

const int kGoalkeeper = 1;
const int kFirstField = 2;
const int kLastField = FORMATION_NUMBERS - 1;
const float kPlaceLow = -3.0f;
const float kBinWidth = 6.0f / FORMATION_BINS;
// A sight in which the team stands this close together along the field,
// or with fewer field players in its lines, tells nothing of its shape.
const float kLeastSpread = 1.0f;
const int kLeastPlayers = 6;
// A window of play whose own lines part by this much (in the team's
// spread along the field), this much more clearly than the period's lines
// part in it, in so many whole blocks in a row, begins a new period; only
// once the period has this much play, so that its lines are settled.
const float kNewShapeGap = 0.8f;
const float kClearer = 0.8f;
const int kMisfitBlocks = 3;
const int kSettled = 400;
// A kick-off's line-up differs from the one before when so many field
// players stand so far (metres) from where they stood, leaving out those
// this near the centre spot.
const int kSetupMovers = 2;
const float kSetupMove = 5.0f;
const float kCentreZone = 10.0f;

// Two lines (no attack) rather than three when the third would part from
// its neighbour less clearly than this share of the two lines' gap.
const float kThirdLine = 0.35f;

bool field_number(int n) { return n >= kFirstField && n <= kLastField; }

// The median of the places counted in one player's bins, read between the
// bin's edges as if the places in it were spread evenly.
template <typename Count>
float median_place(const Count* bins, int total) {
  if (total <= 0) return 0;
  int below = 0, b = 0;
  // The first bin that takes the count to half the total or beyond.
  while (b < FORMATION_BINS - 1 && 2 * (below + bins[b]) < total) below += bins[b++];
  float share = bins[b] > 0 ? (0.5f * (float)total - (float)below) / (float)bins[b] : 0.5f;
  return kPlaceLow + ((float)b + share) * kBinWidth;
}

// Each field player's median place and whether he is in the lines: on
// the field, and seen in play in these counts.
template <typename Counts>
void places_of(const Counts& c, const bool on_field[FORMATION_NUMBERS], float place[FORMATION_NUMBERS],
               bool take[FORMATION_NUMBERS]) {
  for (int n = 0; n < FORMATION_NUMBERS; n++) {
    take[n] = field_number(n) && on_field[n] && c.samples[n] > 0;
    place[n] = take[n] ? median_place(c.place[n], (int)c.samples[n]) : 0.0f;
  }
}

// The narrowest gap between neighbouring lines of an assignment, in the
// places given: negative when two lines overlap.
float narrowest_gap(const float place[FORMATION_NUMBERS], const bool take[FORMATION_NUMBERS],
                    const int line[FORMATION_NUMBERS]) {
  float lo[5], hi[5];
  bool used[5] = {};
  for (int n = 0; n < FORMATION_NUMBERS; n++) {
    if (!take[n] || line[n] < FL_Defence) continue;
    int l = line[n];
    if (!used[l]) {
      lo[l] = hi[l] = place[n];
      used[l] = true;
    } else {
      lo[l] = place[n] < lo[l] ? place[n] : lo[l];
      hi[l] = place[n] > hi[l] ? place[n] : hi[l];
    }
  }
  float gap = 1e9f;
  int last = -1;
  for (int l = FL_Defence; l <= FL_Attack; l++) {
    if (!used[l]) continue;
    if (last >= 0 && lo[l] - hi[last] < gap) gap = lo[l] - hi[last];
    last = l;
  }
  return gap;
}

// The period's players: lines from the places, home and spread from the
// sums; the goalkeeper's line is his number's.
void describe(const FormationCounts& c, const bool on_field[FORMATION_NUMBERS], bool enough, FormationPeriod* p) {
  float place[FORMATION_NUMBERS];
  bool take[FORMATION_NUMBERS];
  places_of(c, on_field, place, take);
  int line[FORMATION_NUMBERS];
  char lines[FORMATION_LINES];
  float gap;
  if (!enough || !FormationLinesOf(place, take, line, lines, &gap)) {
    lines[0] = '\0';
    for (int n = 0; n < FORMATION_NUMBERS; n++) line[n] = FL_None;
  }
  if (std::strcmp(lines, p->lines) != 0) {
    std::memcpy(p->lines, lines, sizeof p->lines);
    p->lines_play = p->play;
  }
  for (int n = 1; n < FORMATION_NUMBERS; n++) {
    FormationPlayer& f = p->players[n];
    int k = c.samples[n];
    if (n == kGoalkeeper) line[n] = p->lines[0] != '\0' && on_field[n] && k > 0 ? FL_Goalkeeper : FL_None;
    f.line = line[n];
    if (k <= 0) {
      f.x = f.y = f.spread_x = f.spread_y = 0;
      continue;
    }
    double mx = c.sum_x[n] / k, my = c.sum_y[n] / k;
    double vx = c.sum_xx[n] / k - mx * mx, vy = c.sum_yy[n] / k - my * my;
    f.x = (float)mx;
    f.y = (float)my;
    f.spread_x = (float)std::sqrt(vx > 0 ? vx : 0);
    f.spread_y = (float)std::sqrt(vy > 0 ? vy : 0);
  }
}

// The window's lines differ from the period's, part clearly in it, and
// the period's lines overlap there.
bool window_misfits(const TeamFormation& t, const bool on_field[FORMATION_NUMBERS]) {
  const FormationPeriod* p = t.Current();
  if (p == nullptr || p->lines[0] == '\0' || t.period_play < kSettled) return false;
  float place[FORMATION_NUMBERS];
  bool take[FORMATION_NUMBERS];
  places_of(t.window, on_field, place, take);
  int line[FORMATION_NUMBERS];
  char lines[FORMATION_LINES];
  float gap;
  if (!FormationLinesOf(place, take, line, lines, &gap) || gap < kNewShapeGap) return false;
  int old_line[FORMATION_NUMBERS];
  bool same = true;
  for (int n = 0; n < FORMATION_NUMBERS; n++) {
    old_line[n] = p->players[n].line;
    // A player the period has no line for cannot be set against it.
    if (take[n] && old_line[n] < FL_Defence) take[n] = false;
    same = same && (!take[n] || old_line[n] == line[n]);
  }
  return !same && gap - narrowest_gap(place, take, old_line) >= kClearer;
}

// A new period from the cycle given.
void open_period(TeamFormation& t, int cycle) {
  FormationPeriod& p = t.periods[t.count++];
  std::memset(&p, 0, sizeof p);
  p.from = p.to = cycle;
  t.revision++;
}

// Nothing of the play counted so far belongs to the team's shape now.
void forget_play(TeamFormation& t) {
  std::memset(&t.period_counts, 0, sizeof t.period_counts);
  std::memset(&t.block, 0, sizeof t.block);
  std::memset(&t.window, 0, sizeof t.window);
  t.period_play = t.block_play = t.blocks = t.misfits = 0;
}

// Where the team stands for the kick-off under way, in its own frame.
void note_kickoff(TeamFormation& t, const FormationSight& s, int side, float flip) {
  if (!t.kickoff_pending) t.kickoff_cycle = s.cycle;
  t.kickoff_pending = true;
  for (int n = 0; n < FORMATION_NUMBERS; n++) {
    t.kickoff_present[n] = n >= 1 && s.present[side][n] && !s.sent_off[side][n];
    t.kickoff[n] = t.kickoff_present[n] ? s.pos[side][n] * flip : Vector();
  }
}

bool near_centre_spot(Vector v) { return v.x * v.x + v.y * v.y < kCentreZone * kCentreZone; }

// The team lined up for this kick-off elsewhere than for the one before:
// at least two field players stand far from where they stood. The kicker
// and those whom the centre circle keeps back are left out.
bool kickoff_moved(const TeamFormation& t) {
  int moved = 0;
  for (int n = kFirstField; n <= kLastField; n++) {
    if (!t.setup_present[n] || !t.kickoff_present[n]) continue;
    if (near_centre_spot(t.setup[n]) || near_centre_spot(t.kickoff[n])) continue;
    Vector d = t.kickoff[n] - t.setup[n];
    if (d.x * d.x + d.y * d.y >= kSetupMove * kSetupMove) moved++;
  }
  return moved >= kSetupMovers;
}

// The kick-off is taken: its line-up becomes the one to compare with, and
// when it differs from the one before, the team has a new shape.
void take_kickoff(TeamFormation& t) {
  if (t.has_setup && t.count > 0 && t.count < FORMATION_PERIODS && kickoff_moved(t)) {
    open_period(t, t.kickoff_cycle);
    forget_play(t);
  }
  std::memcpy(t.setup, t.kickoff, sizeof t.setup);
  std::memcpy(t.setup_present, t.kickoff_present, sizeof t.setup_present);
  t.has_setup = true;
  t.kickoff_pending = false;
}

void on_field_of(const FormationSight& s, int side, bool on_field[FORMATION_NUMBERS]) {
  for (int n = 0; n < FORMATION_NUMBERS; n++) on_field[n] = n >= 1 && !s.sent_off[side][n];
}

// A whole block: into the period and the window, then the lines again;
// a new period when the window has shown a new shape long enough.
void end_block(TeamFormation& t, const FormationSight& s, int side) {
  bool on_field[FORMATION_NUMBERS];
  on_field_of(s, side, on_field);
  FormationBlock& oldest = t.recent[t.blocks % FORMATION_WINDOW];
  if (t.blocks >= FORMATION_WINDOW) t.window.Subtract(oldest);
  oldest = t.block;
  t.window.Add(t.block);
  t.blocks++;
  t.period_counts.Add(t.block);
  t.period_play += FORMATION_EVERY * FORMATION_BLOCK;
  std::memset(&t.block, 0, sizeof t.block);
  t.block_play = 0;

  t.misfits = t.blocks >= FORMATION_WINDOW && window_misfits(t, on_field) ? t.misfits + 1 : 0;
  if (t.misfits >= kMisfitBlocks && t.count < FORMATION_PERIODS) {
    // The new period is found now; what the window saw is its start.
    open_period(t, s.cycle);
    // The line-up of the kick-off before belongs to the old shape.
    t.has_setup = false;
    std::memset(&t.period_counts, 0, sizeof t.period_counts);
    t.period_counts.Add(t.window);
    t.period_play = FORMATION_WINDOW * FORMATION_EVERY * FORMATION_BLOCK;
    t.misfits = 0;
  }
  FormationPeriod& p = t.periods[t.count - 1];
  describe(t.period_counts, on_field, t.period_play >= FORMATION_MIN_PLAY, &p);
  t.revision++;
}

void observe_team(TeamFormation& t, const FormationSight& s, int side, bool counted) {
  // The team's own frame: the right team's field turned round.
  float flip = side == 0 ? 1.0f : -1.0f;
  if (s.moment == FM_KickOff) note_kickoff(t, s, side, flip);
  if (s.moment != FM_Play) return;
  if (t.kickoff_pending) take_kickoff(t);
  if (t.count == 0) open_period(t, s.cycle);
  FormationPeriod& p = t.periods[t.count - 1];
  p.to = s.cycle;
  p.play++;
  t.play++;
  if (!counted) return;
  Vector ball = s.ball * flip;
  float x[FORMATION_NUMBERS], y[FORMATION_NUMBERS];
  int numbers[FORMATION_NUMBERS];
  int count = 0, chaser = -1;
  float nearest = 1e30f;
  for (int n = kFirstField; n <= kLastField; n++) {
    if (!s.present[side][n] || s.sent_off[side][n]) continue;
    x[count] = s.pos[side][n].x * flip;
    y[count] = s.pos[side][n].y * flip;
    float dx = x[count] - ball.x, dy = y[count] - ball.y, d = dx * dx + dy * dy;
    if (d < nearest) {
      nearest = d;
      chaser = count;
    }
    numbers[count++] = n;
  }
  if (count - 1 < kLeastPlayers) return;
  // The chaser's place goes to the end, out of the loops below.
  count--;
  int last_number = numbers[count];
  float last_x = x[count], last_y = y[count];
  x[count] = x[chaser];
  y[count] = y[chaser];
  numbers[count] = numbers[chaser];
  x[chaser] = last_x;
  y[chaser] = last_y;
  numbers[chaser] = last_number;
  float sum = 0, sum2 = 0;
  for (int i = 0; i < count; i++) {
    sum += x[i];
    sum2 += x[i] * x[i];
  }
  float k = (float)count, centre = sum / k, var = sum2 / k - centre * centre;
  if (!(var >= kLeastSpread * kLeastSpread)) return;
  // The bin of a place: (x - centre) / spread, from kPlaceLow, in bins.
  float per_metre = 1.0f / (std::sqrt(var) * kBinWidth), start = -centre * per_metre - kPlaceLow / kBinWidth;
  FormationBlock& b = t.block;
  if (s.present[side][kGoalkeeper] && !s.sent_off[side][kGoalkeeper]) {
    // His place and spread, but no place among the lines.
    float gx = s.pos[side][kGoalkeeper].x * flip, gy = s.pos[side][kGoalkeeper].y * flip;
    b.samples[kGoalkeeper]++;
    b.sum_x[kGoalkeeper] += gx;
    b.sum_y[kGoalkeeper] += gy;
    b.sum_xx[kGoalkeeper] += gx * gx;
    b.sum_yy[kGoalkeeper] += gy * gy;
  }
  for (int i = 0; i < count; i++) {
    int n = numbers[i];
    // Held to the bins (a place that is no number to the first).
    float bin = x[i] * per_metre + start;
    bin = bin >= 0.0f ? bin : 0.0f;
    bin = bin <= FORMATION_BINS - 1 ? bin : FORMATION_BINS - 1;
    b.place[n][(int)bin]++;
    b.samples[n]++;
    b.sum_x[n] += x[i];
    b.sum_y[n] += y[i];
    b.sum_xx[n] += x[i] * x[i];
    b.sum_yy[n] += y[i] * y[i];
  }
  if (++t.block_play >= FORMATION_BLOCK) end_block(t, s, side);
}

}  // namespace

void FormationCounts::Add(const FormationBlock& block) {
  for (int n = 0; n < FORMATION_NUMBERS; n++) {
    if (samples[n] >= FORMATION_PERIOD_SAMPLES) continue;
    samples[n] += block.samples[n];
    for (int b = 0; b < FORMATION_BINS; b++) place[n][b] = (unsigned short)(place[n][b] + block.place[n][b]);
    sum_x[n] += block.sum_x[n];
    sum_y[n] += block.sum_y[n];
    sum_xx[n] += block.sum_xx[n];
    sum_yy[n] += block.sum_yy[n];
  }
}

void FormationBlock::Add(const FormationBlock& block) {
  unsigned char* __restrict to = &place[0][0];
  const unsigned char* __restrict from = &block.place[0][0];
  for (int i = 0; i < FORMATION_NUMBERS * FORMATION_BINS; i++) to[i] = (unsigned char)(to[i] + from[i]);
  for (int n = 0; n < FORMATION_NUMBERS; n++) {
    samples[n] = (unsigned char)(samples[n] + block.samples[n]);
    sum_x[n] += block.sum_x[n];
    sum_y[n] += block.sum_y[n];
    sum_xx[n] += block.sum_xx[n];
    sum_yy[n] += block.sum_yy[n];
  }
}

void FormationBlock::Subtract(const FormationBlock& block) {
  unsigned char* __restrict to = &place[0][0];
  const unsigned char* __restrict from = &block.place[0][0];
  for (int i = 0; i < FORMATION_NUMBERS * FORMATION_BINS; i++) to[i] = (unsigned char)(to[i] - from[i]);
  for (int n = 0; n < FORMATION_NUMBERS; n++) {
    samples[n] = (unsigned char)(samples[n] - block.samples[n]);
    sum_x[n] -= block.sum_x[n];
    sum_y[n] -= block.sum_y[n];
    sum_xx[n] -= block.sum_xx[n];
    sum_yy[n] -= block.sum_yy[n];
  }
}

bool FormationLinesOf(const float place[FORMATION_NUMBERS], const bool take[FORMATION_NUMBERS],
                      int line[FORMATION_NUMBERS], char lines[FORMATION_LINES], float* gap) {
  // The players from back to front.
  int order[FORMATION_NUMBERS], count = 0;
  for (int n = kFirstField; n <= kLastField; n++) {
    if (!take[n]) continue;
    int at = count++;
    while (at > 0 && place[order[at - 1]] > place[n]) {
      order[at] = order[at - 1];
      at--;
    }
    order[at] = n;
  }
  if (count < 4) return false;
  // Each cut is the gap between two neighbours; the defence and the
  // midfield hold 2 to 6, the attack 0 to 6. Three lines are chosen by
  // their narrower gap, two (no attack) only when no third line parts
  // nearly as clearly as their one gap.
  int best_d = 0, best_m = 0;
  float best = -1e30f, best_wide = -1e30f;
  int two_d = 0;
  float two = -1e30f;
  for (int d = 2; d <= 6 && d < count; d++) {
    float g1 = place[order[d]] - place[order[d - 1]];
    for (int m = 2; m <= 6 && d + m <= count; m++) {
      int a = count - d - m;
      if (a > 6) continue;
      if (a == 0) {
        if (g1 > two) {
          two = g1;
          two_d = d;
        }
        continue;
      }
      float g2 = place[order[d + m]] - place[order[d + m - 1]];
      float narrow = g1 < g2 ? g1 : g2, wide = g1 < g2 ? g2 : g1;
      if (narrow > best || (narrow == best && wide > best_wide)) {
        best = narrow;
        best_wide = wide;
        best_d = d;
        best_m = m;
      }
    }
  }
  if (best_d == 0 && two_d == 0) return false;
  if (two_d != 0 && (best_d == 0 || best < kThirdLine * two)) {
    best_d = two_d;
    best_m = count - two_d;
    best = two;
  }
  for (int n = 0; n < FORMATION_NUMBERS; n++) line[n] = FL_None;
  for (int i = 0; i < count; i++)
    line[order[i]] = i < best_d ? FL_Defence : (i < best_d + best_m ? FL_Midfield : FL_Attack);
  // Each line holds at most 6: one digit each.
  const int sizes[3] = {best_d, best_m, count - best_d - best_m};
  for (int l = 0; l < 3; l++) {
    lines[2 * l] = (char)('0' + sizes[l]);
    lines[2 * l + 1] = l < 2 ? '-' : '\0';
  }
  *gap = best;
  return true;
}

void FormationWatch::Observe(const FormationSight& sight) {
  if (sight.moment == FM_Stopped) return;
  int turn = sight.moment == FM_Play ? play_sights++ % FORMATION_EVERY : -1;
  for (int side = 0; side < 2; side++) observe_team(team[side], sight, side, side == turn);
}
