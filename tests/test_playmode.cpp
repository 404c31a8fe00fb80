// The one table of play modes: names, sides, pairs and who restarts.
#include <gtest/gtest.h>

#include <cstring>

#include "core/playmode.h"

// Mode 0 is PM_No_Mode and the loop stops before PM_No_Mode_End, so every mode in between must
// have a non-empty name that PlayModeByName, given that name and its length, maps back to the same
// mode.
TEST(PlayModeTable, EveryNameLeadsBackToItsMode) {
  for (int mode = 1; mode < PM_No_Mode_End; mode++) {
    const char* name = PlayModeName(mode);
    ASSERT_GT(strlen(name), 0u) << mode;
    EXPECT_EQ(mode, PlayModeByName(name, strlen(name))) << name;
  }
  // PM_No_Mode and the out-of-range values -1 and PM_COUNT all give the empty name.
  EXPECT_STREQ("", PlayModeName(PM_No_Mode));
  EXPECT_STREQ("", PlayModeName(-1));
  EXPECT_STREQ("", PlayModeName(PM_COUNT));
  // Only a whole name matches: the bare kind "kick_off" (8 characters) and a name with one extra
  // character (11) both give -1.
  EXPECT_EQ(-1, PlayModeByName("kick_off", 8));
  EXPECT_EQ(-1, PlayModeByName("kick_off_l_", 11));
}

// The modes of a side come in pairs, left then right, of one kind.
TEST(PlayModeTable, SidesPairUp) {
  // A mode with no side has its kind as its name, and PlayModeForSide returns it unchanged, even
  // when asked for the right side.
  for (int mode = 1; mode < PM_No_Mode_End; mode++) {
    const PlayModeInfo& m = PlayModeOf(mode);
    if (m.side == TS_None) {
      EXPECT_STREQ(m.name, m.kind) << m.name;
      EXPECT_EQ(mode, PlayModeForSide(mode, TS_Right)) << m.name;
      continue;
    }
    // Either mode of a pair yields the same left and right modes. For example, the right one is
    // left + 1, both share a kind, and the name is the kind plus "_l" or "_r".
    int left = PlayModeForSide(mode, TS_Left), right = PlayModeForSide(mode, TS_Right);
    EXPECT_EQ(left + 1, right) << m.name;
    EXPECT_STREQ(PlayModeOf(left).kind, PlayModeOf(right).kind) << m.name;
    EXPECT_EQ(TS_Left, PlayModeSide(left));
    EXPECT_EQ(TS_Right, PlayModeSide(right));
    EXPECT_EQ(std::string(m.kind) + (m.side == TS_Left ? "_l" : "_r"), m.name);
  }
}

// Who takes the restart in each of today's dead balls: the side named for
// its own restarts, the other side after a fault of the side named.
TEST(PlayModeTable, WhoRestarts) {
  const struct {
    PlayMode mode;
    TeamSide restarts;
    bool substitution;
  } cases[] = {
      {PM_Kick_Off_Left, TS_Left, true},              {PM_Kick_In_Right, TS_Right, true},
      {PM_Free_Kick_Left, TS_Left, true},             {PM_Corner_Kick_Right, TS_Right, true},
      {PM_Offside_Left, TS_Right, true},              {PM_Offside_Right, TS_Left, true},
      {PM_Foul_Charge_Left, TS_Right, true},          {PM_Foul_Charge_Right, TS_Left, true},
      {PM_Foul_Push_Left, TS_Right, true},            {PM_Foul_Push_Right, TS_Left, true},
      {PM_Foul_Multiple_Attack_Left, TS_Right, true}, {PM_Foul_Multiple_Attack_Right, TS_Left, true},
      {PM_Foul_Ballout_Left, TS_Right, true},         {PM_Foul_Ballout_Right, TS_Left, true},
      {PM_Back_Pass_Left, TS_Right, true},            {PM_Back_Pass_Right, TS_Left, true},
      {PM_Free_Kick_Fault_Left, TS_Right, true},      {PM_Free_Kick_Fault_Right, TS_Left, true},
      {PM_Catch_Fault_Left, TS_Right, true},          {PM_Catch_Fault_Right, TS_Left, true},
      {PM_Indirect_Free_Kick_Left, TS_Left, true},    {PM_Indirect_Free_Kick_Right, TS_Right, true},
      {PM_Illegal_Defense_Left, TS_Right, true},      {PM_Illegal_Defense_Right, TS_Left, true},
      {PM_Penalty_Setup_Left, TS_Left, false},        {PM_Penalty_Kick_Right, TS_Right, false},
      {PM_Goal_Kick_Left, TS_None, false},            {PM_Drop_Ball, TS_None, false},
      {PM_Play_On, TS_None, false},                   {PM_Before_Kick_Off, TS_None, false},
  };
  // IsSetPlayOf must hold exactly when the substitution flag is set and the side restarts. For
  // PM_Offside_Left it is true for TS_Right and false for TS_Left. The penalty modes restart but
  // have no substitution, so they are false for both sides.
  for (const auto& c : cases) {
    const PlayModeInfo& m = PlayModeOf(c.mode);
    SCOPED_TRACE(m.name);
    EXPECT_EQ(c.restarts, m.RestartSide());
    EXPECT_EQ(c.substitution, m.substitution);
    EXPECT_EQ(c.substitution && c.restarts == TS_Left, m.IsSetPlayOf(TS_Left));
    EXPECT_EQ(c.substitution && c.restarts == TS_Right, m.IsSetPlayOf(TS_Right));
  }
}
