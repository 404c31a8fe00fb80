// The session's timer settings and tick counting, in-process.
#include <gtest/gtest.h>

#include <climits>
#include <sys/time.h>

#include "helpers/memory_fixture.h"
#include "session/session.h"

TEST(Session, TicksWithoutInputFromTheOptions) {
  const struct {
    const char* max_cycles;
    const char* vi_step;
    const char* alarm;
    int ticks;
  } cases[] = {
      {"20", "100", "500", 6},   // the defaults
      {"20", "100", "300", 8},   // 6.67 + 2, truncated
      {"20", "100", "1500", 3},  // 1.33 + 2
      {"2000000000", "2000000000", "1", INT_MAX},
      {"-2000000000", "2000000000", "1", INT_MIN},
  };
  for (const auto& c : cases) {
    BuildMemory({"-max_cycles_since_io", c.max_cycles, "-send_vi_step", c.vi_step, "-alarm_interval", c.alarm});
    check_alarm_interval();
    EXPECT_EQ(compute_max_alrs_since_io(), c.ticks) << c.max_cycles << " " << c.vi_step << " " << c.alarm;
  }
}

TEST(Session, AlarmIntervalOfZeroOrLessIsReplaced) {
  for (const char* alarm : {"0", "-5"}) {
    BuildMemory({"-alarm_interval", alarm});
    testing::internal::CaptureStderr();
    check_alarm_interval();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: alarm_interval must be positive, using 500\n");
    EXPECT_EQ(Mem->alarm_interval, 500);
    EXPECT_EQ(compute_max_alrs_since_io(), 6);
  }
}

TEST(Session, TimerPeriodIsSplitIntoSecondsAndMicroseconds) {
  const struct {
    const char* alarm;
    long seconds;
    long microseconds;
  } cases[] = {{"500", 0, 500000}, {"999", 0, 999000}, {"1000", 1, 0}, {"2750", 2, 750000}};
  for (const auto& c : cases) {
    BuildMemory({"-alarm_interval", c.alarm, "-max_cycles_since_io", "1000"});
    init_handler();
    struct itimerval timer;
    ASSERT_EQ(getitimer(ITIMER_REAL, &timer), 0);
    EXPECT_EQ(timer.it_interval.tv_sec, c.seconds) << c.alarm;
    EXPECT_EQ(timer.it_interval.tv_usec, c.microseconds) << c.alarm;
    struct itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
  }
}

TEST(Session, SilenceEndsTheSessionAfterTheToleratedTicks) {
  BuildMemory();
  max_alrs_since_io = 6;
  alrsigs_since_iosig = 0;
  for (int tick = 1; tick <= 6; tick++) {
    sigalrm_handler(SIGALRM);
    EXPECT_FALSE(Mem->shutdown) << tick;
  }
  sigalrm_handler(SIGALRM);
  EXPECT_TRUE(Mem->shutdown);
}

// A reply that is no init reply is refused; today's server's refusals are
// told with what they mean.
TEST(Session, InitReplies) {
  const struct {
    const char* reply;
    int accepted;
    const char* report;
  } cases[] = {
      {"(init l ok)", 1, ""},
      {"(init ok)", 1, ""},
      {"(error illegal_client_version)", 0,
       "COACH ERROR: Didn't get an init message: '(error illegal_client_version)' (today's server wants -version 7 "
       "or later)\n"},
      {"(error no_such_team)", 0,
       "COACH ERROR: Didn't get an init message: '(error no_such_team)' (start the coach after the team's first "
       "player)\n"},
      {"(error something_else)", 0, "COACH ERROR: Didn't get an init message: '(error something_else)'\n"},
      {"", 0, "COACH ERROR: Didn't get an init message: ''\n"},
  };
  for (const auto& c : cases) {
    BuildMemory();
    testing::internal::CaptureStderr();
    EXPECT_EQ(parse_initialize_message(c.reply), c.accepted) << c.reply;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report) << c.reply;
    EXPECT_EQ(Mem->shutdown, c.accepted ? FALSE : TRUE) << c.reply;
  }
}
