// The session's timer settings and tick counting, in-process.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/time.h>

#include "helpers/memory_fixture.h"
#include "session/session.h"

// Each case builds the memory from the three options and expects the silent ticks to be max_cycles
// × vi_step / alarm + 2, truncated; e.g. 20 × 100 / 500 = 4, plus 2 gives 6. The last two cases
// expect a product beyond int to saturate at INT_MAX or INT_MIN rather than wrap.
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
    // BuildMemory starts each case from fresh memory, so no value carries over from the previous
    // case.
    BuildMemory({"-max_cycles_since_io", c.max_cycles, "-send_vi_step", c.vi_step, "-alarm_interval", c.alarm});
    check_alarm_interval();
    // The streamed option values name the failing case in the gtest output.
    EXPECT_EQ(compute_max_alrs_since_io(), c.ticks) << c.max_cycles << " " << c.vi_step << " " << c.alarm;
  }
}

// A non-positive alarm_interval is reported once on stderr and replaced by 500, which with the
// default options gives 20 × 100 / 500 + 2 = 6 ticks.
TEST(Session, AlarmIntervalOfZeroOrLessIsReplaced) {
  for (const char* alarm : {"0", "-5"}) {
    BuildMemory({"-alarm_interval", alarm});
    // The capture must begin before check_alarm_interval so that its one error line is the whole
    // captured text.
    testing::internal::CaptureStderr();
    check_alarm_interval();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: alarm_interval must be positive, using 500\n");
    EXPECT_EQ(Mem->alarm_interval, 500);
    EXPECT_EQ(compute_max_alrs_since_io(), 6);
  }
}

// init_handler arms ITIMER_REAL with alarm_interval milliseconds split into whole seconds and the
// remaining microseconds; e.g. 2750 ms gives 2 s and 750000 µs, and 999 ms stays below one second.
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
    // Disarming the real-time timer after each case keeps a stray SIGALRM from reaching the
    // handler during later cases or tests.
    struct itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
  }
}

// Each SIGALRM without input counts one tick; shutdown stays off for the six tolerated ticks and
// turns on at the seventh.
TEST(Session, SilenceEndsTheSessionAfterTheToleratedTicks) {
  BuildMemory();
  // Both counters are set directly, so the limit does not depend on the options BuildMemory
  // parsed.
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
// told with what they mean, and the answers of the players' and the
// trainer's ports with where the online coach's port is.
TEST(Session, InitReplies) {
  // The same player-port and trainer-port explanations appear in several expected reports, so they
  // are built once.
  const std::string kPlayerPort =
      "the coach joined the game as a player and leaves it; this is the server's port for players (server::port, "
      "6000 by default); the online coach's port is server::olcoach_port, 6002 by default";
  const std::string kTrainerPort =
      "this is the server's port for the trainer (server::coach_port, 6001 by default); the online coach's port is "
      "server::olcoach_port, 6002 by default";
  // Each case gives the reply, the protocol version, the expected classification and the stderr
  // text expected after "COACH ERROR: ", or an empty report for an accepted reply.
  const struct {
    const char* reply;
    float version;
    InitAnswer answer;
    std::string report;
  } cases[] = {
      {"(init l ok)", 19, IA_Coach, ""},
      {"(init r ok)", 7, IA_Coach, ""},
      {"(init ok)", 4.06f, IA_Coach, ""},
      {"(init l 2 before_kick_off)", 19, IA_Player,
       "Didn't get an init message: '(init l 2 before_kick_off)' (" + kPlayerPort + ")"},
      {"(init r 11 play_on)", 4.06f, IA_Player,
       "Didn't get an init message: '(init r 11 play_on)' (" + kPlayerPort + ")"},
      {"(reconnect l play_on)", 19, IA_Player,
       "Didn't get an init message: '(reconnect l play_on)' (" + kPlayerPort + ")"},
      {"(init ok)", 19, IA_Trainer,
       "Didn't get an init message: '(init ok)' (the coach joined the game as the trainer and leaves it; " +
           kTrainerPort + ")"},
      {"(error connected_offline_coach_without_coach_mode)", 19, IA_Refusal,
       "Didn't get an init message: '(error connected_offline_coach_without_coach_mode)' (" + kTrainerPort + ")"},
      {"(error no_more_team)", 19, IA_Refusal,
       "Didn't get an init message: '(error no_more_team)' (this is the server's port for players (server::port, "
       "6000 by default); the online coach's port is server::olcoach_port, 6002 by default)"},
      {"(error illegal_client_version)", 4.06f, IA_Refusal,
       "Didn't get an init message: '(error illegal_client_version)' (today's server wants -version 7 or later)"},
      {"(error no_such_team)", 19, IA_Refusal,
       "Didn't get an init message: '(error no_such_team)' (start the coach after the team's first player)"},
      {"(error connection_failed)", 19, IA_Refusal,
       "Didn't get an init message: '(error connection_failed)' (a coach of this team was connected in this game "
       "and has left: today's server takes no second online coach for a team in the same game; the rest of this "
       "game is played without a coach, and a new game of the server (restart it) takes one again)"},
      {"(error something_else)", 19, IA_Refusal, "Didn't get an init message: '(error something_else)'"},
      {"", 19, IA_Refusal, "Didn't get an init message: ''"},
  };
  for (const auto& c : cases) {
    BuildMemory();
    // parse_initialize_message receives only the reply, so the version that separates "(init ok)"
    // as a coach's answer at 4.06 from the trainer's at 19 is placed in Mem first.
    Mem->version = c.version;
    EXPECT_EQ(ClassifyInitAnswer(c.reply, c.version), c.answer) << c.reply;
    testing::internal::CaptureStderr();
    // Only a coach's answer returns 1; every other answer returns 0, writes one error line and
    // sets shutdown, which the next two checks confirm.
    EXPECT_EQ(parse_initialize_message(c.reply), c.answer == IA_Coach ? 1 : 0) << c.reply;
    // One line per refusal.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report.empty() ? "" : "COACH ERROR: " + c.report + "\n")
        << c.reply;
    EXPECT_EQ(Mem->shutdown, c.answer == IA_Coach ? FALSE : TRUE) << c.reply;
  }
}
