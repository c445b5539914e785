// Train motion, signals, the driver assistant and the train commands.
#include <gtest/gtest.h>

#include <vector>

#include "platform/random.h"
#include "sim/train_control.h"
#include "sim/train_motion.h"
#include "world/builtin_world.h"
#include "world/editing.h"
#include "world/geometry.h"
#include "world/numeric.h"
#include "world/turnouts.h"
#include "world_test_util.h"

namespace velmora {
namespace {

using test::SegAt;
using test::WorldFixture;

// Puts trains on small tracks written as text, steps them and checks where they stop, how fast
// they go and which Control bits and target remain. Position counts within Seg, the sign of Speed
// gives the direction, and a step reads the signals of the segments it enters. An "f" segment
// followed by another is 25000 long, and many expected figures rest on that. The command tests act
// on one train in slot 3 through World and Control, and the last test places the built-in tracks,
// turnouts and trains in that order and runs them.
Train TrainOn(TrackSegment* seg, int32_t position, int32_t speed, uint32_t control = 0) {
  Train t;
  t.Seg = seg;
  t.Position = position;
  t.Speed = speed;
  t.Control = control;
  return t;
}

// Steps until the predicate holds; returns the number of steps (or -1 after `limit`).
template <typename Pred>
int StepsUntil(Train& t, Pred done, int limit = 100000) {
  // Steps before it tests, so a predicate that already holds still costs one step and the result
  // is never 0.
  for (int n = 1; n <= limit; ++n) {
    StepTrain(t);
    if (done(t)) return n;
  }
  return -1;
}

// [SECTION] Speed control

struct Loop : WorldFixture, ::testing::Test {
  // The closing "c" joins the last segment to the first, so a train here meets no open end.
  Track& loop = AddTrack(1, "f*40 c");
};

TEST_F(Loop, StopBrakesOneUnitPerStep) {
  Train t = TrainOn(loop.First, 0, 300, CtlStop);
  // The step that brings Speed to 0 also clears CtlStop: 300 steps from 300, and 7 from -7, as
  // braking works towards zero from either side.
  EXPECT_EQ(StepsUntil(t, [](const Train& x) { return x.Speed == 0; }), 300);
  EXPECT_EQ(t.Control & CtlStop, 0u);
  Train back = TrainOn(loop.First, 0, -7, CtlStop);
  EXPECT_EQ(StepsUntil(back, [](const Train& x) { return x.Speed == 0; }), 7);
}

TEST_F(Loop, SlowDownToTheLimit) {
  Train t = TrainOn(loop.First, 0, -400, CtlSlow);
  // Slowing ends at 250 in either direction. From -400 that takes 150 steps, so after 149 the
  // speed is -251 with the flag still set. A train already below the limit keeps its speed and
  // just loses the flag.
  for (int i = 0; i < 149; ++i) StepTrain(t);
  EXPECT_EQ(t.Speed, -251);
  EXPECT_NE(t.Control & CtlSlow, 0u);
  StepTrain(t);
  EXPECT_EQ(t.Speed, -250);
  EXPECT_EQ(t.Control & CtlSlow, 0u);
  Train slow = TrainOn(loop.First, 0, 100, CtlSlow);
  StepTrain(slow);
  EXPECT_EQ(slow.Speed, 100);
  EXPECT_EQ(slow.Control & CtlSlow, 0u);
}

TEST_F(Loop, TargetSpeedIsApproachedAndCleared) {
  Train t = TrainOn(loop.First, 0, 700);
  t.TargetSpeed = 150;
  // A target of 150 is reached at Speed 750, five times the number. From 700 that is 50 steps of
  // one unit; the target is cleared only by the next step, which finds nothing left to change.
  for (int i = 0; i < 50; ++i) StepTrain(t);
  EXPECT_EQ(t.Speed, 750);
  EXPECT_EQ(t.TargetSpeed, 150);
  StepTrain(t);
  EXPECT_EQ(t.TargetSpeed, 0);
  EXPECT_EQ(t.Speed, 750);
}

TEST_F(Loop, PrecedenceCrashedStopSlow) {
  Train crashed = TrainOn(loop.First, 0, 500, CtlCrashed | CtlStop);
  StepTrain(crashed);
  EXPECT_EQ(crashed.Speed, 0);
  EXPECT_NE(crashed.Control & CtlStop, 0u);  // the stop never gets its turn
  // Only the first of the pending orders acts in a step: 499 means the stop braked once, while a
  // slow-down acting as well would have taken another unit, and the target of 200 waits untouched.
  Train both = TrainOn(loop.First, 0, 500, CtlStop | CtlSlow);
  both.TargetSpeed = 200;
  StepTrain(both);
  EXPECT_EQ(both.Speed, 499);
  EXPECT_EQ(both.TargetSpeed, 200);
}

TEST_F(Loop, ClosedTrackNeverTurnsRound) {
  Train t = TrainOn(loop.First, 0, 9000);
  for (int i = 0; i < 2000; ++i) {
    StepTrain(t);
    ASSERT_EQ(t.Speed, 9000);
    ASSERT_GE(t.Position, 0);
    ASSERT_LE(t.Position, t.Seg->Length);
  }
}

// [SECTION] Crossing segments and signals

TEST(StepTrain, LongStepReadsEverySignalInOrder) {
  WorldFixture f;
  Track& t = f.AddTrack(1, "f f(slow,) f(speed:100,) f f c");
  // 55000 is two segments of 25000 and 5000 more, so one step enters segments 1 and 2. The signals
  // change only the orders for later steps; this step still covers its full distance.
  Train train = TrainOn(t.First, 0, 55000, CtlAssist);
  StepTrain(train);
  EXPECT_EQ(train.Seg, SegAt(t, 2));
  EXPECT_EQ(train.Position, 5000);
  EXPECT_EQ(train.X, 55000);
  // "slow" first (clears any target), then "speed:100" sets one.
  EXPECT_NE(train.Control & CtlSlow, 0u);
  EXPECT_EQ(train.TargetSpeed, 100);
}

TEST(StepTrain, OpenTrackShuttlesBetweenItsEnds) {
  WorldFixture f;
  Track& t = f.AddTrack(1, "f f f f");
  Train train = TrainOn(SegAt(t, 1), 0, 10000);
  std::vector<int32_t> xs;
  int reversals = 0;
  int32_t lastSpeed = train.Speed;
  for (int i = 0; i < 60; ++i) {
    StepTrain(train);
    // Control and TargetSpeed are both 0, so nothing but a turn at an end can change Speed here.
    if (train.Speed != lastSpeed) ++reversals;
    lastSpeed = train.Speed;
    ASSERT_GE(train.X, 0);
    ASSERT_LE(train.X, 75000);  // the last segment has no Next: its start is the end
    if (train.Seg == t.Last) {
      ASSERT_EQ(train.X, 75000);
    }
  }
  EXPECT_GE(reversals, 4);
  // Backwards off the open start: stops at the first point, then runs forwards.
  Train back = TrainOn(t.First, 5000, -10000);
  // Only 5000 of the 10000 fit before the open start. The rest is dropped, not run forwards, so
  // the front ends at 0 with its speed turned round.
  StepTrain(back);
  EXPECT_EQ(back.Speed, 10000);
  EXPECT_EQ(back.Position, 0);
  EXPECT_EQ(back.X, 0);
}

// Distance of the front from the start of the track (segments after the first).
int64_t Along(const Train& t) { return int64_t{t.Position} + t.Seg->Distance - t.Seg->Length; }

TEST(StepTrain, AssistStopsInsideTheStation) {
  WorldFixture f;
  Track& t = f.AddTrack(1, "f s f*10 c");
  Train train = TrainOn(t.First, 24800, 400, CtlAssist);
  // 24800 + 400 passes the end of the first segment at 25000 by 200, which puts the front at 200
  // in the station and sets CtlStop.
  StepTrain(train);
  ASSERT_EQ(train.Seg, SegAt(t, 1));
  ASSERT_EQ(train.Position, 200);
  ASSERT_NE(train.Control & CtlStop, 0u);
  EXPECT_EQ(StepsUntil(train, [](const Train& x) { return x.Speed == 0; }), 400);
  EXPECT_EQ(train.Seg, SegAt(t, 1));
  // Each step brakes first and moves after, so the way to a stand is 399 + 398 + ... + 0 = 400 *
  // 399 / 2 = 79800.
  EXPECT_EQ(train.Position - 200, 79800);
  EXPECT_EQ(train.Control & CtlStop, 0u);

  Train fast = TrainOn(t.First, 24800, 500, CtlAssist);
  StepTrain(fast);
  const int64_t entered = Along(fast);
  StepsUntil(fast, [](const Train& x) { return x.Speed == 0; });
  // The same sum from 500: 500 * 499 / 2 = 124750. It is measured along the track, so it holds
  // whichever segment the front stops on.
  EXPECT_EQ(Along(fast) - entered, 124750);
}

TEST(StepTrain, WithoutAssistOnlyCrashActs) {
  WorldFixture f;
  Track& t = f.AddTrack(1, "f s f(slow,) f(crash,) f f c");
  TrackSegment* crash = SegAt(t, 3);
  Train train = TrainOn(t.First, 0, 20000);
  // A step of 20000 is shorter than the crash segment's 25000, so the front cannot jump over it
  // between two checks.
  const int steps = StepsUntil(train, [&](const Train& x) {
    EXPECT_EQ(x.Control == 0, x.Seg != crash);  // station and slow pass unheeded
    return x.Seg == crash;
  });
  EXPECT_GT(steps, 0);
  EXPECT_EQ(train.Control, CtlCrashed);
  StepTrain(train);
  EXPECT_EQ(train.Speed, 0);
  EXPECT_EQ(train.Seg, crash);
}

TEST(StepTrain, NullSegmentAndZeroLengthLoopsAreHarmless) {
  Train lost = TrainOn(nullptr, 5, 100);
  StepTrain(lost);
  EXPECT_EQ(lost.Position, 5);
  WorldFixture f;
  Track& dot = f.AddTrack(1, "e1 e1 e1 c");  // every segment 0 long
  // Segments without length never use up the 100 units to go, so a step that waited for that would
  // not end. Getting past StepTrain is part of the test.
  Train spin = TrainOn(dot.First, 0, 100);
  StepTrain(spin);
  EXPECT_GE(spin.Position, 0);
  EXPECT_LE(spin.Position, spin.Seg->Length);
  Train fastest = TrainOn(f.AddTrack(2, "f f").First, 0, kMaxSpeed);
  StepTrain(fastest);  // turns round at the open end without overflow
  EXPECT_EQ(fastest.Speed, -kMaxSpeed);
  // -INT32_MIN does not fit in an int32_t, so the speed has to be limited rather than just negated
  // when the train turns; it comes out as kMaxSpeed.
  fastest.Speed = INT32_MIN;
  StepTrain(fastest);
  EXPECT_EQ(fastest.Speed, kMaxSpeed);
}

TEST(StepTrain, StepsOfManyLapsOnATinyLoopLandWhereTheDistanceSays) {
  WorldFixture f;
  Track& t = f.AddTrack(1, "e e c");  // two segments, each 1 long
  ASSERT_EQ(t.First->Length + t.Last->Length, 2);
  // A move that is used up at a segment's edge rests there without crossing: forwards at Position
  // 1, backwards at 0. So 2000001 forwards makes 2000000 crossings, an even number, and ends on
  // the first segment, while 2000001 backwards crosses that many times and ends on the last.
  struct Case {
    int32_t speed;
    bool onFirst;
    int32_t position;
  } cases[] = {
      {2000002, false, 1},  // 2000001 crossings: ends on the second segment
      {2000001, true, 1},
      {-2000001, false, 0},
      {-2000002, true, 0},
  };
  for (const Case& c : cases) {
    Train train = TrainOn(t.First, 0, c.speed);
    StepTrain(train);
    EXPECT_EQ(train.Seg, c.onFirst ? t.First : t.Last) << c.speed;
    EXPECT_EQ(train.Position, c.position) << c.speed;
  }
}

TEST(StepTrain, LapsKeepTheSignalsReadOnThem) {
  WorldFixture f;
  Track& t = f.AddTrack(1, "e e(speed:40,) e(slow,) c");  // 1, 1 and 2 long: a lap of 4
  Train train = TrainOn(t.First, 0, 3000000, CtlAssist);
  StepTrain(train);
  // 749999 laps leave 4: through "speed:40" onto "slow", 2 into the last segment.
  EXPECT_EQ(train.Seg, t.Last);
  // 3000000 is exactly 750000 laps, but the front rests at the end of the last segment, not at 0
  // of the first. If all the laps were cut away, the signals of the final one would go unread.
  EXPECT_EQ(train.Position, 2);
  EXPECT_NE(train.Control & CtlSlow, 0u);
  // "slow" is read last and drops the target of 40 that "speed:40" had set.
  EXPECT_EQ(train.TargetSpeed, 0);
}

TEST(ReadSignal, Texts) {
  struct Case {
    const char* Text;
    int32_t Speed;
    uint32_t Control;
    // Starting from 7 tells the outcomes apart: 7 means the signal was ignored, 0 that it cleared
    // the target. A speed signal's number is taken along the direction of travel, so 150 becomes
    // -150 for a train going backwards.
    int32_t Target;  // expected; the train starts with TargetSpeed 7
    uint32_t ControlAfter;
  } cases[] = {
      {"stop", 100, CtlAssist, 0, CtlAssist | CtlStop},
      {"slow", 100, CtlAssist, 0, CtlAssist | CtlSlow},
      {"stop", 100, 0, 7, 0},
      {"Stop", 100, CtlAssist, 7, CtlAssist},
      {"speed:150", 100, CtlAssist, 150, CtlAssist},
      {"speed:150", -100, CtlAssist, -150, CtlAssist},
      {"speed:150", 0, CtlAssist, -150, CtlAssist},  // standing reads SigR
      {"speed:150", 100, 0, 7, 0},
      {"speed:999", 100, CtlAssist, 999, CtlAssist},
      {"speed:1000", 100, CtlAssist, 7, CtlAssist},
      {"speed:-1000", 100, CtlAssist, 7, CtlAssist},
      {"speed:-999", 100, CtlAssist, -999, CtlAssist},
      {"speed:999.5", 100, CtlAssist, 7, CtlAssist},  // rounds to 1000
      {"speed:12.5", 100, CtlAssist, 12, CtlAssist},  // half to even
      {"speed: 42 km", 100, CtlAssist, 42, CtlAssist},
      {"speed:", 100, CtlAssist, 0, CtlAssist},
      {"speed:abc", 100, CtlAssist, 0, CtlAssist},
      {"speed:nan", 100, CtlAssist, 7, CtlAssist},
      {"speed:1e300", 100, CtlAssist, 7, CtlAssist},
      {"crash", 100, 0, 0, CtlCrashed},
      {"crash", 100, CtlAssist, 0, CtlAssist | CtlCrashed},
      {"", 100, CtlAssist, 7, CtlAssist},
  };
  for (const Case& c : cases) {
    // Only the side the train should read gets the text; reading the other would find an empty
    // signal and change nothing.
    TrackSegment seg;
    (c.Speed > 0 ? seg.SigF : seg.SigR) = c.Text;
    Train t = TrainOn(&seg, 0, c.Speed, c.Control);
    t.TargetSpeed = 7;
    ReadSignal(t);
    EXPECT_EQ(t.TargetSpeed, c.Target) << c.Text << " " << c.Speed;
    EXPECT_EQ(t.Control, c.ControlAfter) << c.Text << " " << c.Speed;
  }
}

// [SECTION] Train points

std::vector<TrainPoint> Points(const Train& t) {
  std::vector<TrainPoint> out;
  TrainPoints(t, [&](int, TrainPoint p) {
    out.push_back(p);
    return true;
  });
  return out;
}

std::vector<int32_t> Xs(const std::vector<TrainPoint>& ps) {
  std::vector<int32_t> xs;
  for (const TrainPoint& p : ps) xs.push_back(p.X);
  return xs;
}

TEST(TrainPoints, SpacingBackFromTheFront) {
  WorldFixture f;
  Track& t = f.AddTrack(1, "f*10");
  Train train = TrainOn(SegAt(t, 5), 0, 0);
  train.Size = 3;
  // At Speed 0 the step moves nothing but brings X up to date from Seg and Position: 5 * 25000 =
  // 125000.
  StepTrain(train);
  ASSERT_EQ(train.X, 125000);
  // Size 3 gives 2 * (3 + 1) = 8 points, in pairs 10000 apart with 6000 between one pair and the
  // next: 125000, 115000, then 109000, 99000. A negative Size leaves only the front.
  EXPECT_EQ(Xs(Points(train)), (std::vector<int32_t>{125000, 115000, 109000, 99000, 93000,
                                                     83000, 77000, 67000}));
  train.Size = 0;
  EXPECT_EQ(Points(train).size(), 2u);
  train.Size = -3;
  EXPECT_EQ(Points(train).size(), 1u);
  EXPECT_EQ(train.Seg, SegAt(t, 5));  // the walker leaves the train alone
  int visited = 0;
  train.Size = 100;
  // Returning false ends the walk at once; Size 100 would otherwise give 202 points.
  TrainPoints(train, [&](int, TrainPoint) { return ++visited < 3; });
  EXPECT_EQ(visited, 3);
}

TEST(TrainPoints, CarsCollectAtTheOpenStart) {
  WorldFixture f;
  Track& t = f.AddTrack(1, "f*4");
  Train train = TrainOn(SegAt(t, 1), 5000, 0);
  train.Size = 3;
  StepTrain(train);
  // From 4000 the next 6000 back would be -2000, so the walk stays at 0. The number of points is
  // still 8.
  EXPECT_EQ(Xs(Points(train)),
            (std::vector<int32_t>{30000, 20000, 14000, 4000, 0, 0, 0, 0}));
}

TEST(TrainPoints, WalkerStopsAtCrash) {
  WorldFixture f;
  Track& t = f.AddTrack(1, "f f(,crash) f f f");
  Train train = TrainOn(SegAt(t, 3), 0, 0, CtlAssist);
  train.Size = 3;
  StepTrain(train);
  // Going backwards the walk reads the second text, so it meets "crash" on entering segment 1.
  // That move still finishes, at 49000, and all later points stay there.
  EXPECT_EQ(Xs(Points(train)),
            (std::vector<int32_t>{75000, 65000, 59000, 49000, 49000, 49000, 49000, 49000}));
  EXPECT_EQ(train.Control, CtlAssist);
}

TEST(TrainPoints, FollowsCrossedTurnoutBackwards) {
  WorldFixture f;
  Track& a = f.AddTrack(1, "f*6 c", 0, 0);
  Track& b = f.AddTrack(2, "f*6 c", 0, 5000);
  PlaceTurnout(f.w, f.log, a, 2, b, 2);
  SwitchTurnout(*f.w.Turnouts[1]);
  Train train = TrainOn(SegAt(b, 3), 0, 0);  // NextA's Prev is now SegB
  train.Size = 0;
  StepTrain(train);
  const auto ps = Points(train);
  EXPECT_EQ(ps[0].Y, 5000);
  ASSERT_EQ(train.Seg->Prev, SegAt(a, 2));
  // The second point lies 10000 behind the front, less than the length of the crossover, so it
  // falls strictly between the two tracks' Y values.
  EXPECT_GT(ps[1].Y, 0);
  EXPECT_LT(ps[1].Y, 5000);  // on the crossover between the tracks
}

// [SECTION] Commands

struct Commands : WorldFixture, ::testing::Test {
  // Both tracks are built before the constructor body runs, which needs segment 3 of this one for
  // the train. With 159 segments they reach past the turnout search's limit.
  Track& a = AddTrack(1, "f*99 f*60", 0, 0);
  Track& b = AddTrack(2, "f*99 f*60", 0, 5000);
  Commands() {
    w.Trains[3] = std::make_unique<Train>(TrainOn(SegAt(a, 3), 0, 100));
    g.Ctrl = 3;
  }
  Train& train() { return *w.Trains[3]; }
};

TEST_F(Commands, NothingWithoutAControlledTrain) {
  // None of these names a train, since only slot 3 is filled; each command has to check the number
  // before it uses it as an index.
  for (int ctrl : {0, 4, -1, 5000}) {
    g.Ctrl = ctrl;
    ToggleAssist(w, g);
    ToggleStop(w, g);
    ChangeSpeed(w, g, 10);
    ChangeSize(w, g, 1);
    SwitchTurnoutAhead(w, g);
    BeamTrain(w, g);
  }
  EXPECT_EQ(train().Control, 0u);
  EXPECT_EQ(train().Speed, 100);
  EXPECT_EQ(train().Size, 0);
  EXPECT_EQ(g.BeamTrack, 0);
}

TEST_F(Commands, TogglesSpeedAndSize) {
  ToggleAssist(w, g);
  ToggleStop(w, g);
  EXPECT_EQ(train().Control, CtlAssist | CtlStop);
  ToggleStop(w, g);
  EXPECT_EQ(train().Control, CtlAssist);
  ChangeSpeed(w, g, -10);
  ChangeSpeed(w, g, 1);
  EXPECT_EQ(train().Speed, 91);
  // 91 + 2147483647 is beyond int32_t, so this checks that the sum is limited and does not wrap.
  // The 10 after it finds the speed at kMaxSpeed and leaves it there.
  ChangeSpeed(w, g, 2147483647);
  ChangeSpeed(w, g, 10);
  EXPECT_EQ(train().Speed, kMaxSpeed);
  ChangeAllSpeeds(w, -2147483647);
  ChangeAllSpeeds(w, -2147483647);
  ChangeAllSpeeds(w, -10);
  EXPECT_EQ(train().Speed, -kMaxSpeed);

  // The limits 0 and 100 stop only a change that leads further out. A Size already outside is not
  // pulled in: 150 stays at 150 on +1 but goes to 149 on -1, and -5 may rise to -4.
  struct Case {
    int32_t Size;
    int Delta;
    int32_t After;
  } sizes[] = {{0, 1, 1}, {99, 1, 100}, {100, 1, 100}, {0, -1, 0}, {1, -1, 0},
               {150, -1, 149}, {150, 1, 150}, {-5, 1, -4}, {-5, -1, -5}};
  for (const Case& c : sizes) {
    train().Size = c.Size;
    ChangeSize(w, g, c.Delta);
    EXPECT_EQ(train().Size, c.After) << c.Size << " " << c.Delta;
  }
}

TEST_F(Commands, SwitchTurnoutAheadAndBehind) {
  PlaceTurnout(w, log, a, 2, b, 2);  // slot 1, behind the train
  PlaceTurnout(w, log, a, 5, b, 5);  // slot 2, ahead
  SwitchTurnoutAhead(w, g);
  EXPECT_EQ(w.Turnouts[2]->State, 2);
  EXPECT_EQ(w.Turnouts[1]->State, 1);
  SwitchTurnoutBehind(w, g);
  EXPECT_EQ(w.Turnouts[1]->State, 2);
  train().Speed = -100;  // backwards: "ahead" follows Prev, "behind" Next
  SwitchTurnoutAhead(w, g);
  EXPECT_EQ(w.Turnouts[1]->State, 1);
  SwitchTurnoutBehind(w, g);
  EXPECT_EQ(w.Turnouts[2]->State, 1);
  train().Seg = SegAt(a, 2);  // its own segment counts first
  // Speed is still -100, so "behind" follows Next. If the train's own segment were skipped, the
  // search would run on to turnout 2 at segment 5.
  SwitchTurnoutBehind(w, g);
  EXPECT_EQ(w.Turnouts[1]->State, 2);
}

TEST_F(Commands, SwitchSearchEndsAfter101Segments) {
  train().Seg = a.First;
  PlaceTurnout(w, log, a, 101, b, 101);
  SwitchTurnoutAhead(w, g);
  EXPECT_EQ(w.Turnouts[1]->State, 1);  // the 102nd segment is out of reach
  // From index 0 the search covers indices 0 to 100, so this turnout, in slot 2, sits on the last
  // segment within reach.
  PlaceTurnout(w, log, a, 100, b, 100);
  SwitchTurnoutAhead(w, g);
  EXPECT_EQ(w.Turnouts[2]->State, 2);
  train().Speed = -100;
  SwitchTurnoutAhead(w, g);  // Prev of the first segment is null: nothing
  EXPECT_EQ(w.Turnouts[2]->State, 2);
}

TEST_F(Commands, BeamVisitsTracksInSlotOrder) {
  w.Tracks[5] = CreateNewTrack(Log(), "Empty", 0, 0, 0, 0);  // no segments: passed over
  AddTrack(7, "f f", 0, 9000);
  Train& t = train();
  // Values other than the defaults, so that a beam resetting any of them would show; only Seg may
  // change.
  t.Position = 12345;
  t.Control = CtlAssist;
  t.TargetSpeed = 30;
  std::vector<int> visited;
  for (int i = 0; i < 4; ++i) {
    BeamTrain(w, g);
    visited.push_back(g.BeamTrack);
    EXPECT_EQ(t.Seg, w.Tracks[g.BeamTrack]->First);
  }
  // Each beam goes on from the slot kept in BeamTrack, so slot 7 is followed by slot 1 again.
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 7, 1}));
  EXPECT_EQ(t.Position, 12345);
  EXPECT_EQ(t.Speed, 100);
  EXPECT_EQ(t.Control, CtlAssist);
  EXPECT_EQ(t.TargetSpeed, 30);

  World empty;
  empty.Trains[1] = std::make_unique<Train>();
  Control g2;
  g2.Ctrl = 1;
  // With no track to find, the search has to end after going round and leave both BeamTrack and
  // Seg as they were.
  BeamTrain(empty, g2);
  EXPECT_EQ(g2.BeamTrack, 0);
  EXPECT_EQ(empty.Trains[1]->Seg, nullptr);
}

TEST_F(Commands, SelectNextAndPrevious) {
  w.Trains[7] = std::make_unique<Train>();
  w.Trains[1000] = std::make_unique<Train>();
  SelectTrain(w, g, v, 7);
  EXPECT_EQ(g.Ctrl, 7);
  EXPECT_EQ(v.Cam, 7);
  SelectTrain(w, g, v, 1);  // empty slot: nothing
  EXPECT_EQ(g.Ctrl, 7);
  NextTrain(w, g);
  EXPECT_EQ(g.Ctrl, 1000);
  NextTrain(w, g);
  EXPECT_EQ(g.Ctrl, 3);
  PrevTrain(w, g);
  EXPECT_EQ(g.Ctrl, 1000);
  // With no train selected, NextTrain takes the lowest filled slot, 3, and PrevTrain the highest,
  // 1000.
  g.Ctrl = 0;
  NextTrain(w, g);
  EXPECT_EQ(g.Ctrl, 3);
  g.Ctrl = 0;
  PrevTrain(w, g);
  EXPECT_EQ(g.Ctrl, 1000);
  World none;
  Control g2;
  NextTrain(none, g2);
  PrevTrain(none, g2);
  EXPECT_EQ(g2.Ctrl, 0);
}

// [SECTION] The built-in world running

TEST(BuiltinTrains, PlacedAndRunning) {
  WorldFixture f;
  Random rng(42);
  BuildBuiltinTracks(f.w, f.log);
  PlaceBuiltinTurnouts(f.w, f.log);
  PlaceBuiltinTrains(f.w, f.log, rng);
  // The same seed replays the numbers the trains were placed with. This works only while placing
  // draws exactly one Uniform per train, in slot order.
  Random again(42);
  for (int i = 1; i <= 8; ++i) {
    ASSERT_TRUE(f.w.Trains[i]);
    const Train& t = *f.w.Trains[i];
    // A draw from 0 to 1 becomes 30 to 100, and times 5 that is 150 to 500, the range checked
    // below.
    EXPECT_EQ(t.Speed, RoundHalfEven((again.Uniform() * 70 + 30) * 5));
    EXPECT_GE(t.Speed, 150);
    EXPECT_LE(t.Speed, 500);
    EXPECT_EQ(t.Model, i % 2 == 1 ? 5 : 4);
    EXPECT_EQ(t.Size, i + 2);
    EXPECT_EQ(t.Seg, f.w.Tracks[i]->First->BuildNext);
    EXPECT_EQ(t.Control, i == 8 ? CtlAssist : 0u);
  }
  EXPECT_FALSE(f.w.Trains[9]);
  // Run with the turnouts switching now and then; every front stays on its segment.
  for (int step = 0; step < 3000; ++step) {
    // Every 97 steps the next of turnouts 1 to 14 is switched: step 1455 gives 1455 / 97 = 15, 15
    // % 14 = 1, so turnout 2. The run makes 31 switches, at least two for each turnout.
    if (step % 97 == 0) SwitchTurnout(*f.w.Turnouts[1 + step / 97 % 14]);
    StepAllTrains(f.w);
    for (int i = 1; i <= 8; ++i) {
      const Train& t = *f.w.Trains[i];
      ASSERT_GE(t.Position, 0);
      // Position may equal Length, since a front can rest at the very end of its segment.
      ASSERT_LE(t.Position, t.Seg->Length);
    }
  }
}

}  // namespace
}  // namespace velmora
