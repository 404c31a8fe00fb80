// Status reports after a change of type: a report that tells a recovery
// lower than the new player can have reached is stale and does not count.
#include <gtest/gtest.h>

#include "codec/communic.h"
#include "helpers/memory_fixture.h"
#include "parse/parse.h"

// A change confirmed at cycle 843, then a report of recovery level r (the
// recovery 0.5 + r / 22, rounded down) heard some cycles (one sight each)
// later: taken or not, with today's recover_dec of 0.002.
TEST(StaleReports, ReportBelowWhatTheNewPlayerCanHaveReachedIsIgnored) {
  const struct {
    int cycles_after;
    int level;
    bool taken;
  } cases[] = {
      {1, 3, false},    // the old player's tired recovery, just after
      {10, 3, false},   // still his, ten cycles later (synch mode's late reports)
      {10, 10, true},   // the top level: recovery from 0.955 up, the new player
      {30, 8, false},   // 0.864 to 0.909 cannot be reached in 30 cycles (0.94)
      {60, 8, true},    // in 60 it can (0.88)
      {300, 3, true},   // long after, a tired report is the new player's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cycles_after << " cycles, level " << c.level);
    ASSERT_NE(nullptr, BuildMemory({"-team_name", "Vantorella"}));
    Mem->recover_dec = 0.002f;
    Mem->BeginNewCycle(843);
    Mem->type_word.pending_type[7] = 5;
    Mem->TypeChangeConfirmed(7, 5);
    for (int k = 0; k < c.cycles_after; k++) Mem->BeginNewCycle(843 + k + 1);
    HeardStatus status = {7, 1000.0f, (float)(0.5 + c.level / 22.0), (float)(0.5 + (c.level + 1) / 22.0)};
    Mem->StatusHeard(status);
    EXPECT_EQ(Mem->recovery[7] == status.recovery, c.taken) << Mem->recovery[7];
    EXPECT_EQ(Mem->recovery[7] == 1.0f, !c.taken);
  }
}

// A player never changed: every report counts.
TEST(StaleReports, PlayerNeverChangedTakesEveryReport) {
  ASSERT_NE(nullptr, BuildMemory({"-team_name", "Vantorella"}));
  Mem->BeginNewCycle(100);
  HeardStatus status = {4, 1000.0f, 0.5f, 0.54f};
  Mem->StatusHeard(status);
  EXPECT_EQ(Mem->recovery[4], 0.5f);
}

// recover_dec comes with the server's parameters, named and positional.
TEST(StaleReports, RecoverDecIsTakenFromTheServer) {
  ASSERT_NE(nullptr, BuildMemory({"-team_name", "Vantorella"}));
  char named[] = "(server_param (recover_dec 0.004)(stamina_max 8000))";
  Parse_Server_Param(named, Mem);
  EXPECT_FLOAT_EQ(Mem->recover_dec, 0.004f);
}
