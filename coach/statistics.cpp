// Per-cycle match statistics over the field regions.
#include <cmath>

#include "coach/MemCoach.h"

// A change of a velocity component beyond this (after decay) is a change
// of the ball's motion.
static const double FREE_MOTION_DECAY = 0.95;
static const double FREE_MOTION_TOLERANCE = 0.2;

// Adds one in the column of every region that holds the ball.
static void count_in_regions(const bool inside[NUM_REGIONS], int table[NUM_REGIONS][3], int column) {
  for (int i = 0; i < NUM_REGIONS; i++) table[i][column] += inside[i];
}

void CoachInfo::Calculate_Statistics() {
  if (cur_time == prev_time) return;

  if (GetPlayMode() == PM_Play_On) play_on_count++;
  if (team_with_ball == my_side) {
    my_possession_count++;
  } else if (team_with_ball != TS_Both) {
    their_possession_count++;
  }
  bool inside[NUM_REGIONS];
  for (int i = 0; i < NUM_REGIONS; i++) inside[i] = regions[i].IsWithin(ball_pos);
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
