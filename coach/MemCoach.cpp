/*
 * Puts the coach's state in its starting shape and keeps what depends on the server's parameters
 * in step with them. InitializeAll builds the world model's ring of cycles first, and only then
 * resets the coach's counters, flags, per-player stamina and the default rules. The goal posts and
 * the kick threshold are derived on every reset and again when the parameters arrive. The field's
 * 39 regions come from a fixed table and feed the grid that finds the regions holding a point. The
 * scaled times convert times of 3000-cycle halves to this game's halves.
 */
#include "coach/MemCoach.h"

#include <climits>
#include <cstring>

#include "geometry/field.h"

// The goal posts and the kick threshold follow the goal width, the ball's
// decay and its noise.
static void DeriveFromParameters(CoachInfo* coach) {
  float h = coach->pitch_length * 0.5f;
  float w = coach->goal_width * 0.5f;
  coach->left_goal_centre = Vector(-h, 0);
  coach->left_goal_post_lo = Vector(-h, -w);
  coach->left_goal_post_hi = Vector(-h, w);
  coach->right_goal_centre = Vector(h, 0);
  coach->right_goal_post_lo = Vector(h, -w);
  coach->right_goal_post_hi = Vector(h, w);
  // With ball_decay 0.94 and ball_rand 0.05: 0.94 * 1.41 * 0.05 = 0.06627.
  coach->kick_threshold = (float)((double)coach->ball_decay * 1.41 * (double)coach->ball_rand);
}

Bool CoachInfo::InitializeAll() {
  // When the ring cannot be built, the coach's state is not reset at all.
  if (!PositionInfo::Initialize()) return FALSE;
  return Initialize();
}

Bool CoachInfo::Initialize() {
  memset(rules.param_source, PS_Options, sizeof rules.param_source);
  position_step = 0;
  num_player_types = 0;
  types_assigned = FALSE;
  shot_left_pending = FALSE;
  shot_right_pending = FALSE;
  goalie_known = FALSE;
  goalie_caught = FALSE;
  goalie_holding = FALSE;
  goalie_kick_pending = FALSE;
  play_on_count = 0;
  spare_count = 0;
  my_possession_count = 0;
  their_possession_count = 0;
  shots_at_left_goal = 0;
  scored_at_left_goal = 0;
  num_goalie_kicks = 0;
  num_kick_clusters = 0;
  goalie_hold_cycles = 0;
  count_play_off = 0;

  my_side = TS_None;
  their_side = TS_None;

  DeriveFromParameters(this);

  for (int i = 0; i < PLAYER_ARRAY; i++) {
    // Starting at stamina_max is what lets ServerParamsChanged tell rested players apart later.
    stamina[i] = stamina_max;
    recovery[i] = 1.0f;
    sub_marked[i] = FALSE;
    type_word.pending_type[i] = -1;
    type_word.changed_at[i] = -1;
  }
  // Today's server, until it tells its own values.
  rules.subs_max = 3;
  // Copied from subs_max, so it must follow that line.
  subs_left = rules.subs_max;
  rules.pt_max = 1;
  rules.player_type_count = NUM_PLAYER_TYPES;
  rules.nr_normal_halfs = 2;

  Initialize_Regions();
  Initialize_Statistics();
  Initialize_Analysis();
  return TRUE;
}

void CoachInfo::ServerParamsChanged(float old_stamina_max) {
  DeriveFromParameters(this);
  // Players not heard from yet are still rested.
  for (int i = 0; i < PLAYER_ARRAY; i++) {
    // Only a stamina still equal to the old maximum moves to the new one. With an old maximum of
    // 4000 and a new one of 8000, 4000 becomes 8000 while a heard 3500 stays.
    if (stamina[i] == old_stamina_max) stamina[i] = stamina_max;
  }
}

// time * length / reference, within the range of int.
static int scale(int time, long long length, long long reference) {
  // A length of zero or less leaves the time unchanged. The product is taken in long long and
  // clamped: time 1500 with half_time 6000 gives 1500 * 6000 / 3000 = 3000.
  if (length <= 0) return time;
  long long scaled = (long long)time * length / reference;
  if (scaled > INT_MAX) return INT_MAX;
  if (scaled < INT_MIN) return INT_MIN;
  return (int)scaled;
}

int CoachInfo::ScaledTime(int time) const { return scale(time, half_time, 3000); }

int CoachInfo::ScaledGameTime(int time) const {
  // With two halves of 3000 the length equals the reference of 6000, and the time is unchanged.
  return scale(time, (long long)half_time * rules.nr_normal_halfs, 6000);
}

void CoachInfo::Initialize_Regions() {
  // left, right, top, bottom of each region, in index order: the whole
  // field, its halves, 8 pieces and 28 pieces.
  constexpr float L = FIELD_HALF_LENGTH, W = FIELD_HALF_WIDTH;
  // A row's place is the region's index and its bit in the grid.
  static const float bounds[NUM_REGIONS][4] = {
    {-L, L, -W, W},         {-L, 0, -W, W},         {0, L, -W, W},
    {-L, 0, -W, -20},       {0, L, -W, -20},        {-L, -34, -20, 20},
    {-34, 0, -20, 20},      {0, 34, -20, 20},       {34, L, -20, 20},
    {-L, 0, 20, W},         {0, L, 20, W},          {-L, -34, -W, -20},
    {-34, -17, -W, -20},    {-17, 0, -W, -20},      {0, 17, -W, -20},
    {17, 34, -W, -20},      {34, L, -W, -20},       {-L, -34, -20, -7},
    {-34, -17, -20, 0},     {-17, 0, -20, 0},       {0, 17, -20, 0},
    {17, 34, -20, 0},       {34, L, -20, -7},       {-L, -47.5f, -7, 7},
    {-47.5f, -34, -7, 7},   {34, 47.5f, -7, 7},     {47.5f, L, -7, 7},
    {-L, -34, 7, 20},       {-34, -17, 0, 20},      {-17, 0, 0, 20},
    {0, 17, 0, 20},         {17, 34, 0, 20},        {34, L, 7, 20},
    {-L, -34, 20, W},       {-34, -17, 20, W},      {-17, 0, 20, W},
    {0, 17, 20, W},         {17, 34, 20, W},        {34, L, 20, W}};
  for (int i = 0; i < NUM_REGIONS; i++) {
    regions[i] = Rectangle(bounds[i][0], bounds[i][1], bounds[i][2], bounds[i][3]);
  }
  // Built from the filled regions; a change to regions needs the grid built again.
  BuildRegionGrid(regions, NUM_REGIONS, &region_grid);
}

void CoachInfo::Initialize_Statistics() {
  for (int r = 0; r < NUM_REGIONS; r++) {
    for (int c = 0; c < 3; c++) region_stats[r][c] = 0;
  }
  prev_closest_team = 1;
}

// Opponent modelling and the statistics files are not part of this coach;
// the operations stay so that the interface is complete.
void CoachInfo::Initialize_OpponentModelling() {}
void CoachInfo::Write_Statistics() {}
void CoachInfo::Write_OpponentModelling() {}
void CoachInfo::Calculate_OpponentModelling() {}
