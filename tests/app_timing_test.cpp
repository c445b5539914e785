// Frame-skip rule, measuring windows and pauses of the main loop.
#include <gtest/gtest.h>

#include "app/timing.h"

namespace velmora {
namespace {

// Skip 0 and 1 render at any pass count; from 2 on, only when WinPasses is a multiple of Skip. At
// Skip 3, 7 passes give 0, while 9 and 0 give 1.
TEST(FrameSkipTest, RendersOnePassInSkipFromLevelTwo) {
  Control g;
  struct Case {
    int skip;
    double passes;
    int render;
  } cases[] = {{0, 7, 1}, {1, 7, 1}, {3, 7, 0}, {3, 9, 1}, {3, 0, 1}, {2, 5, 0}, {2, 6, 1}};
  for (const Case& c : cases) {
    g.Skip = c.skip;
    g.WinPasses = c.passes;
    EXPECT_EQ(DecideRender(g), c.render) << c.skip << " " << c.passes;
  }
  EXPECT_EQ(PauseMs(0), 10);
  EXPECT_EQ(PauseMs(1), 5);
  EXPECT_EQ(PauseMs(2), 2);
  EXPECT_EQ(PauseMs(7), 1);
}

// Runs `passes` passes of `seconds` each through UpdateTiming on a fake clock.
void RunPasses(Control& g, double& now, int passes, double seconds) {
  for (int i = 0; i < passes; ++i) {
    // The clock moves before the call, so UpdateTiming sees a pass that took `seconds`; `now` is a
    // reference, so time runs on between calls.
    now += seconds;
    UpdateTiming(g, [&] { return now; });
  }
}

TEST(TimingTest, SlowMachineRaisesSkipOneLevelPerWindow) {
  Control g;
  double now = 100;
  g.WinStart = g.PassEnd = now;
  // 51 passes take 2.04 s, just past the window length, so each such call completes one window.
  RunPasses(g, now, 51, 0.04);  // 25 passes/s; the first window ends after 2 s
  EXPECT_NEAR(g.Fps, 25, 0.6);
  EXPECT_EQ(g.Skip, 0);
  RunPasses(g, now, 51, 0.04);  // the next window end raises the level
  EXPECT_EQ(g.Skip, 1);
  RunPasses(g, now, 51, 0.04);
  EXPECT_EQ(g.Skip, 2);
}

TEST(TimingTest, FastWindowsStepTheLevelDown) {
  struct Case {
    int skip;
    double fps;
    int wantSkip;
    double wantFps;
  } cases[] = {{1, 63, 1, 63}, {1, 66, 0, 45}, {3, 70, 2, 45}, {0, 90, 0, 90}};
  for (const Case& c : cases) {
    Control g;
    double now = 10;
    g.WinStart = g.PassEnd = now;
    g.Skip = c.skip;
    g.Fps = c.fps;
    // A single 0.01 s pass ends no window, so the preset Fps alone decides: 63 keeps the level, 66
    // lowers it. Fps then becomes 45, which stops further steps down until a window measures anew.
    RunPasses(g, now, 1, 0.01);
    EXPECT_EQ(g.Skip, c.wantSkip) << c.skip << " " << c.fps;
    EXPECT_DOUBLE_EQ(g.Fps, c.wantFps);
  }
}

TEST(TimingTest, LongPassLeavesAveragesAlone) {
  Control g;
  double now = 0;
  g.WinStart = g.PassEnd = now;
  g.Skip = 1;
  RunPasses(g, now, 5, 0.02);
  const double avTm = g.AvTm, aMax = g.AMax;
  EXPECT_GT(avTm, 0);
  EXPECT_GT(aMax, 0);
  RunPasses(g, now, 1, 10.0);  // a yes/no prompt waited 10 s
  EXPECT_EQ(g.AvTm, avTm);
  EXPECT_EQ(g.AMax, aMax);
  // The long pass must still move PassEnd, or this one would count as 10.02 s and be skipped too.
  RunPasses(g, now, 1, 0.02);
  EXPECT_NE(g.AvTm, avTm);
}

TEST(TimingTest, FirstPassIsLeftOutOfTheAveragesOnAnyClock) {
  for (double start : {0.0, 1.05, 1e6}) {  // virtual clocks start near 0
    Control g;
    double now = start;
    g.WinStart = now;
    // A clock may really read 0, so a separate marker says that no pass has ended.
    g.PassEnd = kNoPassEnded;
    g.Skip = 1;
    RunPasses(g, now, 1, 0.5);  // the first pass
    EXPECT_EQ(g.AvTm, 0) << start;
    EXPECT_EQ(g.AMax, 0) << start;
    RunPasses(g, now, 1, 0.01);
    // Starting from 0, a new pass weighs 1/31 in the average.
    EXPECT_NEAR(g.AvTm, 0.01 / 31, 1e-12) << start;
  }
}

TEST(TimingTest, FpsNowIsZeroRightAfterAWindowEnds) {
  Control g;
  double now = 0;
  g.WinStart = g.PassEnd = now;
  // One 2.5 s pass ends the window and resets the count; a NaN from 0 / 0 would fail below.
  RunPasses(g, now, 1, 2.5);
  EXPECT_EQ(g.WinPasses, 0);
  EXPECT_EQ(g.FpsNow, 0);
}

}  // namespace
}  // namespace velmora
