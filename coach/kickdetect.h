// Kicks seen from the ball's positions alone, where nothing else tells
// them: a change of the ball's travel that neither its decay, the server's
// noise nor the rounding of the positions explains, with a player who
// could have kicked.
#ifndef COACH_KICKDETECT_H
#define COACH_KICKDETECT_H

#include "geometry/geometry.h"

// The ball in three cycles in a row, oldest first.
struct BallTrack {
  Vector at[3];
};

// The physics that the travel of a free ball obeys.
struct BallModel {
  float decay;
  float rand;  // the server's ball_rand: noise up to rand times the speed
  float step;  // positions are rounded to this (metres); 0 when exact
};

// TRUE when the newest cycle's travel is not the one before carried on by
// the decay, within the noise and the rounding.
bool BallTravelChanged(const BallTrack& track, const BallModel& model);

// How far from the ball a player can kick it, taking the rounding of both
// positions into account.
float KickReach(float kickable_area, float step);

// Whether the server counts a kick made while mode is in force: in the
// stoppages it lists (before the kick-off, after a goal, an offside, a
// foul, a back pass, a free-kick or catch fault, illegal defence, time
// over) it takes the kick for a fault.
bool KickCountsIn(int mode);

#endif
