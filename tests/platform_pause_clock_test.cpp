// Pauses that keep their length on average under a sleep that wakes late.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/pause_clock.h"

namespace velmora {
namespace {

constexpr double kMaxOverrun = 0.010, kMaxAwake = 0.016;

// A browser's sleep: at least `clampMs`, then `lateMs` more. Returns when the program
// woke after `passes` pauses of `ms`, each after `workMs` of work.
double RunPauses(PauseClock& clock, double& now, int passes, int ms, double workMs, int clampMs, double lateMs,
                 double& longestAwake) {
  double woke = now;
  for (int i = 0; i < passes; ++i) {
    now += workMs / 1000.0;
    if (const auto sleep = clock.Begin(now, ms)) {
      longestAwake = std::max(longestAwake, now - woke);
      now += (std::max(*sleep, clampMs) + lateMs) / 1000.0;
      clock.End(now);
      woke = now;
    }
  }
  return now;
}

TEST(PauseClockTest, PassesTakeTheirPauseOnAverageWhateverTheSleepOverruns) {
  const struct {
    int ms;
    double workMs;
    int clampMs;
    double lateMs;
  } cases[] = {
      {10, 2.0, 0, 0.0},  // on time: every sleep is the pause itself
      {10, 2.0, 4, 4.5},  // late after the browser's own work
      {5, 1.0, 4, 1.2},   {2, 0.5, 4, 0.7}, {1, 3.0, 4, 0.3},  // clamped to 4 ms
  };
  for (const auto& c : cases) {
    PauseClock clock(kMaxOverrun, kMaxAwake);
    double now = 100.0, longestAwake = 0;
    const int passes = 2000;
    const double end = RunPauses(clock, now, passes, c.ms, c.workMs, c.clampMs, c.lateMs, longestAwake);
    const double expected = passes * (c.ms + c.workMs) / 1000.0;
    EXPECT_NEAR(end - 100.0, expected, kMaxOverrun) << c.ms << " ms pauses, " << c.lateMs << " ms late";
    EXPECT_LT(longestAwake, kMaxAwake + (c.workMs + 1) / 1000.0) << c.ms << " ms pauses";
  }
}

TEST(PauseClockTest, SleepsOnTimeAreThePauseAndALongStopIsMadeUpOnlyToTheBound) {
  PauseClock clock(kMaxOverrun, kMaxAwake);
  EXPECT_EQ(clock.Begin(1.0, 10), 10);
  clock.End(1.010);
  EXPECT_EQ(clock.Begin(1.012, 10), 10);
  clock.End(1.022);

  // A sleep of a whole second (a hidden tab): only kMaxOverrun comes off later pauses.
  EXPECT_EQ(clock.Begin(2.0, 5), 5);
  clock.End(3.005);
  EXPECT_EQ(clock.Begin(3.006, 5), std::nullopt);
  EXPECT_EQ(clock.Begin(3.007, 5), std::nullopt);
  EXPECT_EQ(clock.Begin(3.008, 5), 5);  // the 10 ms made up
  clock.End(3.013);
  EXPECT_EQ(clock.Begin(3.014, 2), 2);
  clock.End(3.0164);  // 0.4 ms late
  EXPECT_EQ(clock.Begin(3.017, 2), 2);  // rounded to whole milliseconds...
  clock.End(3.0194);  // 0.4 ms late again
  EXPECT_EQ(clock.Begin(3.020, 2), 1);  // ...and made up once it adds up to one

  // Made up in full, but the last sleep is too long ago: a sleep of 0 lets the page in.
  clock.End(3.040);
  EXPECT_EQ(clock.Begin(3.041, 5), std::nullopt);
  EXPECT_EQ(clock.Begin(3.060, 5), 0);
}

}  // namespace
}  // namespace velmora
