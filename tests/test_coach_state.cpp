// The coach's state after initialisation and the field regions.
#include <gtest/gtest.h>

#include <set>

#include "helpers/memory_fixture.h"

TEST(CoachState, InitialValuesWithDefaults) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->left_goal_centre, Vector(-52.5f, 0));
  EXPECT_EQ(m->left_goal_post_lo, Vector(-52.5f, -7.01f));
  EXPECT_EQ(m->left_goal_post_hi, Vector(-52.5f, 7.01f));
  EXPECT_EQ(m->right_goal_centre, Vector(52.5f, 0));
  EXPECT_EQ(m->right_goal_post_lo, Vector(52.5f, -7.01f));
  EXPECT_EQ(m->right_goal_post_hi, Vector(52.5f, 7.01f));
  // The product is taken in double and then narrowed to float: 0.96 * 1.41 = 1.3536, times 0.05
  // gives 0.06768.
  EXPECT_EQ(m->kick_threshold, (float)(0.96f * 1.41 * 0.05f));
  EXPECT_NEAR(m->kick_threshold, 0.06768f, 1e-7);
  for (int i = 0; i < PLAYER_ARRAY; i++) {
    EXPECT_EQ(m->stamina[i], 2000.0f);
    EXPECT_EQ(m->recovery[i], 1.0f);
    EXPECT_EQ(m->sub_marked[i], 0);
  }
  EXPECT_EQ(m->prev_closest_team, 1);
  EXPECT_EQ(m->subs_left, 3);
  EXPECT_EQ(m->my_side, TS_None);
  EXPECT_EQ(m->their_side, TS_None);
  EXPECT_EQ(m->team_with_ball, TS_Left);
  EXPECT_EQ(m->num_player_types, 0);
  EXPECT_EQ(m->my_goals + m->their_goals, 0);
}

// Options come as name and value pairs; a goal width of 10 puts the posts at ±5, while region 23
// keeps its -7 to 7 span, so the regions do not follow the goal width, and stamina_max sets every
// player's starting stamina.
TEST(CoachState, GoalWidthMovesThePostsOnly) {
  Memory* m = BuildMemory({"-goal_width", "10", "-stamina_max", "3500"});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->left_goal_post_lo, Vector(-52.5f, -5));
  EXPECT_EQ(m->right_goal_post_hi, Vector(52.5f, 5));
  EXPECT_EQ(m->regions[23].top, -7);
  EXPECT_EQ(m->regions[23].bottom, 7);
  EXPECT_EQ(m->stamina[0], 3500.0f);
}

// Each case lists every region index whose IsWithin holds for the point; (0, 0) lies in both 1 and
// 2, and (50, 34) on the field's edge matches (35, 25), so IsWithin counts boundary points as
// inside.
TEST(CoachState, RegionsHoldingPoints) {
  struct Case {
    Vector point;
    std::set<int> regions;
  } cases[] = {
      {Vector(0, 0), {0, 1, 2, 6, 7, 19, 20, 29, 30}},
      {Vector(35, 25), {0, 2, 10, 38}},
      {Vector(-50, 0), {0, 1, 5, 23}},
      {Vector(-40, -10), {0, 1, 5, 17}},
      {Vector(50, 34), {0, 2, 10, 38}},
  };
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  for (const Case& c : cases) {
    std::set<int> found;
    for (int r = 0; r < NUM_REGIONS; r++) {
      if (m->regions[r].IsWithin(c.point)) found.insert(r);
    }
    EXPECT_EQ(found, c.regions) << c.point.x << "," << c.point.y;
  }
}

TEST(CoachState, EachGrainTilesTheField) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  // Inclusive index ranges of the three grains: 2, 8 and 28 regions.
  const int groups[3][2] = {{1, 2}, {3, 10}, {11, 38}};
  for (const auto& g : groups) {
    double area = 0;
    for (int r = g[0]; r <= g[1]; r++) {
      const Rectangle& rect = m->regions[r];
      // Asserting here stops the test before an inverted rectangle could add a negative area that
      // hides an overlap.
      ASSERT_LT(rect.left, rect.right) << r;
      ASSERT_LT(rect.top, rect.bottom) << r;
      area += (double)(rect.right - rect.left) * (rect.bottom - rect.top);
    }
    // The area sum equal to 105 by 68 = 7140, together with the covering check below, is what
    // treats each grain as a tiling.
    EXPECT_DOUBLE_EQ(area, 105.0 * 68.0) << g[0];
  }
  // Sample points inside the field: each lies in at least one region of
  // every grain.
  for (float x = -52; x <= 52; x += 1.3f) {
    // The samples stay within ±52 and ±33.5, off the field's lines at ±52.5 and ±34.
    for (float y = -33.5f; y <= 33.5f; y += 1.1f) {
      for (const auto& g : groups) {
        bool inside = false;
        for (int r = g[0]; r <= g[1]; r++) inside = inside || m->regions[r].IsWithin(Vector(x, y));
        EXPECT_TRUE(inside) << x << "," << y;
      }
    }
  }
}

TEST(CoachState, StatisticsAreCleared) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->region_stats[5][2] = 7;
  m->prev_closest_team = 2;
  // Clearing the statistics also puts prev_closest_team back to the value it has after building.
  m->Initialize_Statistics();
  EXPECT_EQ(m->region_stats[5][2], 0);
  EXPECT_EQ(m->prev_closest_team, 1);
}
