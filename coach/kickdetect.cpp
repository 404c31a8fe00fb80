#include "coach/kickdetect.h"

#include <cmath>

#include "core/playmode.h"

bool BallTravelChanged(const BallTrack& track, const BallModel& model) {
  Vector before = track.at[1] - track.at[0];
  Vector now = track.at[2] - track.at[1];
  Vector unexplained = now - before * model.decay;
  // Each position is off by up to half a step: the residual by up to
  // (1 + (1 + decay) + decay) / 2 steps in each coordinate, rarely more
  // than 0.7 of that (measured on rewritten logs: docs/report.md).
  float rounding = model.step * (1.0f + model.decay) * 0.7f;
  // The noise of the cycle: up to rand times the speed the ball had, in
  // each coordinate.
  float speed = before.mod() + model.step;
  float noise = model.rand * model.decay * speed;
  float limit = rounding + noise;
  return std::fabs(unexplained.x) > limit || std::fabs(unexplained.y) > limit;
}

float KickReach(float kickable_area, float step) { return kickable_area + step * 0.75f; }

bool KickCountsIn(int mode) {
  switch (mode) {
    case PM_Before_Kick_Off:
    case PM_Time_Over:
    case PM_Goal_Left:
    case PM_Goal_Right:
    case PM_Offside_Left:
    case PM_Offside_Right:
    case PM_Foul_Charge_Left:
    case PM_Foul_Charge_Right:
    case PM_Foul_Push_Left:
    case PM_Foul_Push_Right:
    case PM_Back_Pass_Left:
    case PM_Back_Pass_Right:
    case PM_Free_Kick_Fault_Left:
    case PM_Free_Kick_Fault_Right:
    case PM_Catch_Fault_Left:
    case PM_Catch_Fault_Right:
    case PM_Illegal_Defense_Left:
    case PM_Illegal_Defense_Right:
      return false;
    default:
      return true;
  }
}
