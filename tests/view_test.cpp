/*
 * Checks the view arithmetic that turns world coordinates into screen pixels and back: the
 * start-up layout, zooming, panning, following a train and deciding what can be seen. A test
 * commonly takes a fresh view from MainViewInit, sets Scale, places it with CentreOn and reads
 * OffX, OffY or ViewCentre to see what a call changed. Offsets are whole pixels, so a centre read
 * back can miss the one asked for by part of a pixel. The camera tests also depend on call order:
 * WatchTrain starts a glide and each FollowCam advances it by one frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "world/view.h"

namespace velmora {
namespace {

// Large enough for a division by the scale to show rounding, while a few million units either way
// still fit in int32_t.
constexpr int32_t kBase = 1000000000;

// Replaces whatever the slot held and sets just the position; a test that needs the train on a
// segment must set Seg itself.
void PutTrain(World& w, int slot, int32_t x, int32_t y) {
  w.Trains[slot] = std::make_unique<Train>();
  w.Trains[slot]->X = x;
  w.Trains[slot]->Y = y;
}

TEST(ViewInit, FourViewsStartAsLaidOut) {
  const View m = MainViewInit();
  EXPECT_EQ(m.SizeX, 478);
  EXPECT_EQ(m.PosX, 1);
  EXPECT_EQ(m.MarginX, -48);
  EXPECT_EQ(m.Scale, 1500);
  // ORed together, the flags fail this one comparison if any of them starts non-zero.
  EXPECT_EQ(m.MapActive | m.LandMapActive | m.Debug | m.GridOn | m.Cam, 0);

  const View o = OverviewInit();
  EXPECT_EQ(o.SizeY, 158);
  EXPECT_EQ(o.MarginY, -16);
  EXPECT_EQ(o.PosX, 481);
  EXPECT_EQ(o.Scale, 12500);
  const WorldPoint c = ViewCentre(o);
  EXPECT_EQ(c.X, 1001000000);
  EXPECT_EQ(c.Y, 1000500000);

  const View t = TrainViewInit();
  EXPECT_EQ(t.PosY, 161);
  EXPECT_EQ(t.Scale, 800);
  EXPECT_EQ(t.Cam, 1);
  EXPECT_EQ(t.OffX, o.OffX);
}

TEST(ViewInit, CloseUpKeepsMainCentreAndFlags) {
  View m = MainViewInit();
  CentreOn(m, kBase + 123456, kBase - 654321);
  m.GridOn = -1;
  m.Debug = -1;
  m.Cam = 3;
  const View c = CloseUpView(m, OverviewInit());
  EXPECT_EQ(c.SizeX, 158);
  EXPECT_EQ(c.MarginX, -16);
  EXPECT_EQ(c.Scale, 500);
  EXPECT_EQ(c.PosX, 481);
  EXPECT_EQ(c.PosY, 321);
  EXPECT_EQ(c.Debug, 0);
  EXPECT_EQ(c.GridOn, -1);
  EXPECT_EQ(c.Cam, 3);
  // 500 is the close-up's scale, so its centre may lie up to one of its own pixels away from the
  // main view's.
  EXPECT_LE(std::abs(ViewCentre(c).X - ViewCentre(m).X), 500);
  EXPECT_LE(std::abs(ViewCentre(c).Y - ViewCentre(m).Y), 500);
}

TEST(ViewTransform, RoundTripNearTheBuiltInWorld) {
  View v = MainViewInit();
  CentreOn(v, kBase, kBase);
  EXPECT_EQ(v.OffX, 239 - 666667);  // 1e9 / 1500 = 666 666.67 rounds up
  const ScreenPoint s = WorldToScreen(v, kBase + 1500 * 10, kBase);
  EXPECT_NEAR(s.X, 248 + 2.0 / 3.0, 1e-6);  // OffX + x / Scale, unrounded
  // The offset is -666428, so pixel 239 maps to 666667 * 1500 = 1000000500: rounding the offset
  // moved the centre 500 units from kBase.
  const WorldPoint p = ScreenToWorld(v, 239, 239);
  EXPECT_EQ(p.X, (239 - v.OffX) * 1500);
  EXPECT_EQ(ViewCentre(v).X, p.X);
}

// A step in multiplies the scale by 0.9 and a step out divides by it, rounded: 1500 becomes 1350
// or 1667. The lower limit bounds the result, but the upper one is compared with the scale before
// the step, so 99999 still goes to 111110 while 100000 stays.
TEST(ViewZoom, StepsAndLimits) {
  struct Case {
    int32_t scale;
    bool in;
    int32_t expected;
  } cases[] = {
      {11, true, 10}, {10, true, 10}, {12, true, 11}, {1500, true, 1350},
      {99999, false, 111110}, {111110, false, 111110}, {100000, false, 100000}, {1500, false, 1667},
  };
  const Control g;  // limits 10 .. 100000
  for (const Case& c : cases) {
    View v = MainViewInit();
    v.Scale = c.scale;
    CentreOn(v, kBase, kBase);
    if (c.in)
      ZoomIn(v, g);
    else
      ZoomOut(v, g);
    EXPECT_EQ(v.Scale, c.expected) << c.scale << (c.in ? " in" : " out");
  }
}

TEST(ViewZoom, CentreStaysWithinOnePixel) {
  const Control g;
  View v = MainViewInit();
  CentreOn(v, kBase + 777777, kBase - 333333);
  for (int i = 0; i < 20; ++i) {
    // Taken anew before each step, so the tolerance below covers the rounding of one zoom and not
    // the sum of twenty.
    const WorldPoint before = ViewCentre(v);
    if (i % 3 == 0)
      ZoomOut(v, g);
    else
      ZoomIn(v, g);
    const WorldPoint after = ViewCentre(v);
    EXPECT_LE(std::abs(after.X - before.X), v.Scale);
    EXPECT_LE(std::abs(after.Y - before.Y), v.Scale);
  }
}

TEST(ViewZoom, AtPointerKeepsTheWorldPointUnderIt) {
  const Control g;
  for (int dir : {1, -1}) {
    View v = MainViewInit();
    CentreOn(v, kBase, kBase);
    // Read before the zoom, because this is the world point the zoom has to hold in place.
    // Afterwards it may be half a pixel off, since the new offset is rounded to a whole pixel.
    const WorldPoint under = ScreenToWorld(v, 100, 100);
    ZoomAtPointer(v, g, 100, 100, dir);
    EXPECT_EQ(v.Scale, dir > 0 ? 1350 : 1667);
    const ScreenPoint s = WorldToScreen(v, under.X, under.Y);
    EXPECT_NEAR(s.X, 100, 0.5);
    EXPECT_NEAR(s.Y, 100, 0.5);
  }
}

TEST(ViewPan, PanAndStepEndWatchingInTheMainView) {
  View v = MainViewInit();
  v.Cam = 2;
  // The last argument decides whether panning ends the watching: false leaves Cam at 2, true
  // clears it.
  PanBy(v, 5, -7, false);
  EXPECT_EQ(v.OffX, 5);
  EXPECT_EQ(v.OffY, -7);
  EXPECT_EQ(v.Cam, 2);
  PanBy(v, 1, 1, true);
  EXPECT_EQ(v.Cam, 0);

  struct Case {
    Direction d;
    int32_t dx, dy;
  } cases[] = {{Direction::Up, 0, 16}, {Direction::Down, 0, -16}, {Direction::Left, 16, 0},
               {Direction::Right, -16, 0}};
  for (const Case& c : cases) {
    View s = MainViewInit();
    s.Cam = 4;
    StepView(s, c.d);
    EXPECT_EQ(s.OffX, c.dx);
    EXPECT_EQ(s.OffY, c.dy);
    EXPECT_EQ(s.Cam, 0);
  }
}

TEST(ViewCamera, WatchTrainNeedsAnExistingTrain) {
  World w;
  View v = MainViewInit();
  CentreOn(v, kBase, kBase);
  const View before = v;
  // Slot 5 is still empty, so neither the watched train nor the fade may change.
  WatchTrain(v, w, 5);
  EXPECT_EQ(v.Cam, 0);
  EXPECT_EQ(v.CamFade, before.CamFade);
  PutTrain(w, 5, kBase, kBase);
  WatchTrain(v, w, 5);
  EXPECT_EQ(v.Cam, 5);
  EXPECT_EQ(v.CamFade, 10);
  // The old centre is kept as the starting point of the glide.
  EXPECT_EQ(v.LastX, ViewCentre(before).X);
}

TEST(ViewCamera, GlideTakesTenFramesThenSitsOnTheTrain) {
  World w;
  View v = MainViewInit();
  // At this scale the 100000 units to the train are 1000 pixels and a tenth of the way is 100, so
  // each frame lands on a whole pixel and can be compared exactly.
  v.Scale = 100;
  CentreOn(v, kBase, kBase);
  PutTrain(w, 1, kBase + 100000, kBase);
  WatchTrain(v, w, 1);
  for (int frame = 1; frame <= 11; ++frame) {
    FollowCam(v, w);
    const int32_t x = ViewCentre(v).X;
    // frame f shows (f - 1) tenths of the way; from frame 11 on the train itself
    const int32_t expected = frame <= 10 ? kBase + 10000 * (frame - 1) : kBase + 100000;
    EXPECT_EQ(x, expected) << "frame " << frame;
  }
  EXPECT_EQ(v.CamFade, 0);
  w.Trains[1]->X += 5000;
  FollowCam(v, w);
  EXPECT_EQ(ViewCentre(v).X, kBase + 105000);
}

TEST(ViewCamera, DeletedTrainIsForgotten) {
  World w;
  View v = MainViewInit();
  PutTrain(w, 7, kBase, kBase);
  WatchTrain(v, w, 7);
  // Emptying the slot directly leaves v.Cam at 7, so FollowCam has to notice the missing train
  // itself.
  w.Trains[7].reset();
  const int32_t off = v.OffX;
  FollowCam(v, w);
  EXPECT_EQ(v.Cam, 0);
  EXPECT_EQ(v.OffX, off);
}

TEST(ViewCamera, WatchTrackCentresOnTheControlledTrainsTrack) {
  World w;
  Control g;
  View v = MainViewInit();
  Track track;
  track.MinX = kBase;
  track.MaxX = kBase + 200001;  // centre ends in .5: ties to even
  track.MinY = kBase - 1000;
  track.MaxY = kBase + 1000;
  TrackSegment seg;
  seg.Track = &track;
  // The train stands at 0,0, far from the track, so centring on the train instead of the track's
  // bounds would fail.
  PutTrain(w, 2, 0, 0);
  w.Trains[2]->Seg = &seg;
  v.Cam = 2;
  WatchTrack(v, w, g);  // no controlled train: nothing
  EXPECT_EQ(v.Cam, 2);
  g.Ctrl = 2;
  WatchTrack(v, w, g);
  EXPECT_EQ(v.Cam, 0);
  View expected = MainViewInit();
  CentreOn(expected, kBase + 100000, kBase);
  EXPECT_EQ(v.OffX, expected.OffX);
  EXPECT_EQ(v.OffY, expected.OffY);
}

TEST(ViewVisibility, PointInsideTheMargins) {
  View v = MainViewInit();
  // With scale 1000 and no offset, world px * 1000 is screen pixel px. The margin of -48 on a
  // width of 478 leaves columns 48 to 429 visible; 430 is already outside.
  v.Scale = 1000;
  v.OffX = v.OffY = 0;
  struct Case {
    int32_t px, py;
    bool visible;
  } cases[] = {{48, 200, true}, {40, 200, false}, {429, 429, true}, {430, 200, false},
               {200, 47, false}, {239, 239, true}};
  for (const Case& c : cases)
    EXPECT_EQ(PointVisible(v, int64_t{c.px} * 1000, int64_t{c.py} * 1000), c.visible) << c.px << "," << c.py;
}

// A box whose corners lie off the view on one side holds no visible point; a box with a
// visible point is never ruled out, however far it reaches (points on the margins, one
// world unit off them, fractional screen positions, far-off corners).
TEST(ViewVisibility, BoxesWithVisiblePointsAreNeverRuledOut) {
  View v = MainViewInit();
  // A fixed seed repeats the same boxes on each run, so a failure can be reproduced.
  std::mt19937_64 rng(5);
  for (const int32_t scale : {1, 3, 1000, 12500}) {
    v.Scale = scale;
    v.OffX = -7, v.OffY = 11;
    // Returns a coordinate within two units of a visible edge or, one time in eight, a far-off
    // one. For x the edges are pixels 48 + 7 = 55 and 430 + 7 = 437, times the scale.
    auto near = [&](int32_t off, int32_t size, int32_t margin) {
      const int64_t edges[] = {-margin - off, margin + size - off};
      const int64_t edge = edges[rng() % 2] * scale + static_cast<int64_t>(rng() % 5) - 2;
      return rng() % 8 == 0 ? static_cast<int64_t>(rng() % 4000000000) - 2000000000 : edge;
    };
    for (int i = 0; i < 20000; ++i) {
      int64_t x1 = near(v.OffX, v.SizeX, v.MarginX), x2 = near(v.OffX, v.SizeX, v.MarginX);
      int64_t y1 = near(v.OffY, v.SizeY, v.MarginY), y2 = near(v.OffY, v.SizeY, v.MarginY);
      if (x1 > x2) std::swap(x1, x2);
      if (y1 > y2) std::swap(y1, y2);
      const bool anyCorner = PointVisible(v, x1, y1) || PointVisible(v, x2, y2) || PointVisible(v, x1, y2) ||
                             PointVisible(v, x2, y1);
      if (anyCorner) {
        ASSERT_TRUE(BoxMayHoldVisiblePoints(v, x1, y1, x2, y2)) << x1 << "," << y1 << " " << x2 << "," << y2;
      }
      // The + 1 lets the far corner be drawn and keeps the divisor above zero when both ends are
      // equal. An inner point is needed because a large box can hold visible points while all four
      // corners are hidden.
      const int64_t px = x1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(x2 - x1 + 1));
      const int64_t py = y1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(y2 - y1 + 1));
      if (PointVisible(v, px, py)) {
        ASSERT_TRUE(BoxMayHoldVisiblePoints(v, x1, y1, x2, y2)) << px << "," << py;
      }
    }
    // Wholly beside the view on each side.
    const int64_t left = (-v.MarginX - v.OffX) * int64_t{scale} - 1, right = (v.MarginX + v.SizeX - v.OffX) * int64_t{scale};
    const int64_t top = (-v.MarginY - v.OffY) * int64_t{scale} - 1, bottom = (v.MarginY + v.SizeY - v.OffY) * int64_t{scale};
    // The four values are the nearest hidden coordinates: at scale 1000, left is 55 * 1000 - 1 =
    // 54999 and right is 437000.
    EXPECT_FALSE(BoxMayHoldVisiblePoints(v, left - 5000, top, left, bottom));
    EXPECT_FALSE(BoxMayHoldVisiblePoints(v, right, top, right + 5000, bottom));
    EXPECT_FALSE(BoxMayHoldVisiblePoints(v, left, top - 5000, right, top));
    EXPECT_FALSE(BoxMayHoldVisiblePoints(v, left, bottom, right, bottom + 5000));
    // The same hidden corners now enclose the whole visible area, so the box must be kept.
    EXPECT_TRUE(BoxMayHoldVisiblePoints(v, left, top, right, bottom));
  }
}

// The cases fit one rule: spans overlap when an end of one lies strictly inside the other, so
// equal and merely touching spans do not.
TEST(ViewVisibility, SpansOverlapAndBoxes) {
  struct Case {
    int64_t a1, a2, b1, b2;
    bool overlap;
  } cases[] = {
      {0, 100, 0, 100, false},    // same span
      {0, 100, -10, 110, true},   // box reaches past both ends
      {0, 100, 50, 50, true},     // degenerate box inside
      {0, 100, 0, 0, false},      // degenerate box on the edge
      {0, 100, 100, 200, false},  // touching
      {0, 100, 90, 200, true},
      {0, 100, 200, 300, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpansOverlap(c.a1, c.a2, c.b1, c.b2), c.overlap) << c.b1 << ".." << c.b2;

  View v = MainViewInit();
  v.Scale = 1500;
  CentreOn(v, kBase, kBase);
  // World x at screen columns 0 and 478, the full width without margins. A box with exactly this
  // span is not visible by the rule above; one unit more on each side makes it so.
  const int64_t x1 = -int64_t{v.OffX} * 1500, x2 = (478 - int64_t{v.OffX}) * 1500;
  EXPECT_FALSE(BoxVisible(v, x1, kBase, x2, kBase + 1));
  EXPECT_TRUE(BoxVisible(v, x1 - 1, kBase - 1, x2 + 1, kBase + 1));
  EXPECT_TRUE(BoxVisible(v, kBase, kBase - 5000, kBase, kBase + 5000));  // north-south track
  EXPECT_FALSE(BoxVisible(v, kBase + 2000000, kBase, kBase + 3000000, kBase + 1));
}

TEST(ViewVisibility, NearViewUsesTheDiagonal) {
  View v = MainViewInit();
  v.Scale = 1;
  v.OffX = v.OffY = 0;
  // Diagonal 675.9 px from the centre (239, 239).
  EXPECT_TRUE(NearView(v, 239 + 675, 239, 100000, 100000));
  // One near end is enough; here it is the second point.
  EXPECT_TRUE(NearView(v, 100000, 100000, 239, 239 - 675));
  EXPECT_FALSE(NearView(v, 239 + 676, 239, -100000, 239));
}

// View 0 means no view. The main view holds columns 1 to 477, while the small views leave out
// their own PosX: 481 and 639 are outside, 482 and 638 inside.
TEST(ViewLayout, ViewAtWindowPixels) {
  const View m = MainViewInit();
  struct Case {
    int x, y, view;
  } cases[] = {{0, 0, 0},     {1, 1, 1},     {477, 477, 1}, {478, 100, 0}, {482, 2, 2},
               {638, 158, 2}, {639, 10, 0},  {481, 10, 0},  {482, 159, 0}, {500, 162, 3},
               {500, 318, 3}, {500, 322, 4}, {500, 478, 4}, {500, 479, 0}, {-1, -1, 0}};
  for (const Case& c : cases) EXPECT_EQ(ViewAt(m, c.x, c.y), c.view) << c.x << "," << c.y;
}

TEST(ViewTransform, FarPointsDoNotOverflow) {
  View v = MainViewInit();
  v.Scale = 100000;
  v.OffX = -2000000000;
  const WorldPoint p = ScreenToWorld(v, 400, 400);  // wraps on purpose, no UB
  (void)p;
  ZoomOut(v, Control{});
  CentreOn(v, INT32_MAX, INT32_MIN);
  EXPECT_TRUE(NearView(v, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN));
  // The box's y is at the view's centre, so x alone decides. In 32 bits INT32_MIN - INT32_MAX
  // would wrap to 1 and make the box look adjacent.
  EXPECT_FALSE(BoxVisible(v, INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MIN + 1));
}

}  // namespace
}  // namespace velmora
