// Per-cycle match statistics over the field regions.
#include <algorithm>
#include <cmath>

#include "coach/MemCoach.h"

// A change of a velocity component beyond this (after decay) is a change
// of the ball's motion.
static const double FREE_MOTION_DECAY = 0.95;
static const double FREE_MOTION_TOLERANCE = 0.2;

// The distinct values, rising, and each value's place among them.
static int distinct(float* values, int count) {
  std::sort(values, values + count);
  return (int)(std::unique(values, values + count) - values);
}

static int rank_of(const float* values, int count, float v) {
  return (int)(std::lower_bound(values, values + count, v) - values);
}

// By the borders below a coordinate (below) and whether the next one
// equals it (equal): a region holds the coordinate when its low border is
// below or equal to it and its high border is not below it.
static void fill_ranges(int borders, const int* low, const int* high, int regions, unsigned long long table[][2]) {
  for (int below = 0; below <= borders; below++) {
    for (int equal = 0; equal < 2; equal++) {
      unsigned long long mask = 0;
      for (int i = 0; i < regions; i++)
        if (low[i] < below + equal && high[i] >= below) mask |= 1ULL << i;
      table[below][equal] = mask;
    }
  }
}

static_assert(NUM_REGIONS <= 64, "a region is one bit of 64");

void BuildRegionGrid(const Rectangle* regions, int count, RegionGrid* grid) {
  for (int i = 0; i < count; i++) {
    grid->xs[2 * i] = regions[i].left;
    grid->xs[2 * i + 1] = regions[i].right;
    grid->ys[2 * i] = regions[i].top;
    grid->ys[2 * i + 1] = regions[i].bottom;
  }
  grid->nx = distinct(grid->xs, 2 * count);
  grid->ny = distinct(grid->ys, 2 * count);
  int left[NUM_REGIONS], right[NUM_REGIONS], top[NUM_REGIONS], bottom[NUM_REGIONS];
  for (int i = 0; i < count; i++) {
    left[i] = rank_of(grid->xs, grid->nx, regions[i].left);
    right[i] = rank_of(grid->xs, grid->nx, regions[i].right);
    top[i] = rank_of(grid->ys, grid->ny, regions[i].top);
    bottom[i] = rank_of(grid->ys, grid->ny, regions[i].bottom);
  }
  fill_ranges(grid->nx, left, right, count, grid->x_regions);
  fill_ranges(grid->ny, top, bottom, count, grid->y_regions);
}

// The regions whose range holds v; a coordinate that is no number lies
// below no border and equals none, so no region holds it.
static unsigned long long ranges_of(const float* borders, int count, const unsigned long long table[][2], float v) {
  int below = 0;
  while (below < count && borders[below] < v) below++;
  return table[below][below < count && borders[below] == v];
}

unsigned long long RegionsHolding(const RegionGrid& grid, Vector point) {
  return ranges_of(grid.xs, grid.nx, grid.x_regions, point.x) & ranges_of(grid.ys, grid.ny, grid.y_regions, point.y);
}

// Adds one in the column of every region that holds the ball.
static void count_in_regions(unsigned long long inside, int table[NUM_REGIONS][3], int column) {
  for (; inside != 0; inside &= inside - 1) table[__builtin_ctzll(inside)][column]++;
}

void CoachInfo::Calculate_Statistics() {
  if (cur_time == prev_time) return;

  if (GetPlayMode() == PM_Play_On) play_on_count++;
  if (team_with_ball == my_side) {
    my_possession_count++;
  } else if (team_with_ball != TS_Both) {
    their_possession_count++;
  }
  unsigned long long inside = RegionsHolding(region_grid, ball_pos);
  count_in_regions(inside, region_stats, 0);
  count_in_regions(inside, region_stats, prev_closest_team);

  bool motion_changed =
      std::fabs(ball_vel.x - prev_ball_vel.x * FREE_MOTION_DECAY) > FREE_MOTION_TOLERANCE ||
      std::fabs(ball_vel.y - prev_ball_vel.y * FREE_MOTION_DECAY) > FREE_MOTION_TOLERANCE;
  if (!motion_changed) return;

  int number;
  TeamSide side;
  float distance;
  GetClosestPlayerToPoint(ball_pos, 1, &number, &side, &distance);
  if (number == 0) return;
  closest_number = number;
  closest_team = side + 1;

  // Only the numbers tell whether the nearest player changed.
  if (closest_number != prev_closest_number) {
    if (closest_team == prev_closest_team) {
      count_in_regions(inside, region_passes, prev_closest_team);
    } else {
      count_in_regions(inside, region_losses, prev_closest_team);
    }
  }
  prev_closest_number = closest_number;
  prev_closest_team = closest_team;
}
