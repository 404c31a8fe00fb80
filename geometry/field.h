// The soccer server's field, in metres, in the field's frame: the origin at
// the centre, x from the left team's goal line to the right team's, y
// growing toward the bottom of the monitor's picture. One home for every
// measure that the analysis, the type watch and the pictures use.
#ifndef GEOMETRY_FIELD_H
#define GEOMETRY_FIELD_H

constexpr double FIELD_HALF_LENGTH = 52.5;
constexpr double FIELD_HALF_WIDTH = 34.0;
// The server's default goal_width; a game's own comes with its parameters.
constexpr double FIELD_GOAL_WIDTH = 14.02;
constexpr double FIELD_GOAL_DEPTH = 2.44;
constexpr double FIELD_PENALTY_AREA_LENGTH = 16.5;
constexpr double FIELD_PENALTY_AREA_HALF_WIDTH = 20.16;
constexpr double FIELD_GOAL_AREA_LENGTH = 5.5;
constexpr double FIELD_GOAL_AREA_HALF_WIDTH = 9.16;
constexpr double FIELD_CENTRE_CIRCLE_RADIUS = 9.15;
// The penalty spots' distance from the centre.
constexpr double FIELD_PENALTY_SPOT_X = 41.5;
constexpr double FIELD_CORNER_ARC_RADIUS = 1.0;
// Beyond the lines by this much the server puts a player back.
constexpr double FIELD_OUTSIDE_MARGIN = 5.0;
// The pictures' margins around the lines: the shot and goalkeeper pictures,
// and the maps of the regions.
constexpr double FIELD_PICTURE_MARGIN = 4.0;
constexpr double FIELD_MAP_MARGIN = 2.0;

#endif
