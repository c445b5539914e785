#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "render/frame.h"
#include "render_fixture.h"
#include "sim/train_motion.h"
#include "world/editing.h"
#include "world/geometry.h"
#include "world/track_language.h"
#include "world/turnouts.h"
#include "world/view.h"

namespace velmora {
namespace {

using test::CountColor;
using test::SquareView;

const std::function<double()> kClock = [] { return 0.0; };

// A straight eastward track "ffffffff" from world (0, 0) in slot 1: segment k starts at
// x = 25000 k. The first segment has no joint, so its rails start on the centre line.
struct FrameFixture : ::testing::Test {
  World w;
  Control g;
  Image img{200, 200};

  Track& AddTrack(int slot = 1, int32_t y = 0) {
    w.Tracks[slot] = BuildTrack(Log(), "Line", "ffffffff", 0, y, 0, 0);
    return *w.Tracks[slot];
  }
  TrackSegment* Seg(int slot, int offset) {
    TrackSegment* s = w.Tracks[slot]->First;
    for (int i = 0; i < offset; ++i) s = s->BuildNext;
    return s;
  }
  // A train whose front stands `position` units into segment `offset` of track 1.
  Train& AddTrain(int slot, int offset, int32_t position, int32_t size, int32_t model = 4) {
    auto t = std::make_unique<Train>();
    t->Seg = Seg(1, offset);
    t->Position = position;
    t->Size = size;
    t->Model = model;
    StepTrain(*t);  // places the front (speed 0)
    w.Trains[slot] = std::move(t);
    return *w.Trains[slot];
  }
  void Render(View& v, int layers) { RenderView(img, w, g, v, layers, kClock); }
  uint32_t At(int x, int y) const { return GetPixel(img, x, y); }
};

TEST_F(FrameFixture, EmptyWorldIsPlainGround) {
  g.GroundColor = 0x204060;
  View v = SquareView(200, 1500);
  v.MapActive = -1;  // the patchwork is empty
  Render(v, LayerLabels);
  EXPECT_EQ(CountColor(img, 0x204060), 200 * 200);
}

TEST_F(FrameFixture, RailsBelowScale2000CentreLineFrom2000) {
  AddTrack();
  for (int32_t scale : {1999, 2000}) {
    View v = SquareView(200, scale, 20, 100);
    Render(v, 0);
    const bool rails = scale < 2000;
    // Column 40 lies on the second segment (both its ends have rail offsets of 1000).
    EXPECT_EQ(At(40, 99) == 0x606080, rails) << scale;
    EXPECT_EQ(At(40, 101) == 0x606080, rails) << scale;
    EXPECT_EQ(At(40, 100) == 0x606080, !rails) << scale;
  }
}

TEST_F(FrameFixture, JointDotsBelowScale1000) {
  AddTrack();
  View v = SquareView(200, 999, 20, 100);
  Render(v, 0);
  EXPECT_EQ(CountColor(img, 0x00FF00) > 0, true);
  EXPECT_EQ(At(20 + 25 + 1, 100), 0x00FF00u);  // ring of radius 1 around the second joint
  v.Scale = 1000;
  Render(v, 0);
  EXPECT_EQ(CountColor(img, 0x00FF00), 0);
}

TEST_F(FrameFixture, SegmentColours) {
  AddTrack();
  Seg(1, 2)->Symbol = "s";
  Turnout turnout;
  Seg(1, 3)->Turnout = &turnout;
  Seg(1, 4)->SigF = "slow";
  // Centre line at Scale 2000: segment k covers columns 20 + 12.5 k .. 20 + 12.5 (k + 1).
  struct Case {
    int offset;
    bool selected;
    int32_t scale;
    uint32_t color;
  } cases[] = {
      {1, false, 2000, 0x606080}, {1, true, 2000, 0x8F9F80}, {2, false, 2000, 0x60C0FF},
      {2, true, 2000, 0x8FFFFF},  {3, false, 2000, 0x8080FF}, {3, true, 2000, 0xAFBFFF},
      {4, false, 2000, 0x606080}, {4, true, 2000, 0x8F9F80},  // signal ignored on the centre line
      {4, true, 1500, 0x60C0FF},  {1, true, 1500, 0x8F9F80},
  };
  for (const Case& c : cases) {
    g.SelTrack = c.selected ? 1 : 0;
    View v = SquareView(200, c.scale, 20, 100);
    Render(v, 0);
    const double mid = 20 + (c.offset + 0.5) * 25000.0 / c.scale;
    const int y = c.scale < 2000 ? 99 : 100;  // a rail or the centre line
    EXPECT_EQ(At(static_cast<int>(mid), y), c.color) << c.offset << " sel " << c.selected << " at " << c.scale;
  }
}

TEST_F(FrameFixture, RootMarkerAndEmptyTrack) {
  auto empty = std::make_unique<Track>();
  empty->X = 100 * 1000;
  empty->Y = 100 * 1000;
  empty->MinX = empty->MaxX = empty->X;
  empty->MinY = empty->MaxY = empty->Y;
  View v = SquareView(200, 1000);
  DrawTrack(img, v, *empty, true);
  EXPECT_EQ(At(100, 100), 0x5050FFu);
  EXPECT_EQ(At(106, 100), 0x707090u);  // radius 3000 / 1000 + 3
  EXPECT_EQ(At(107, 100), kTransparent);
  DrawTrack(img, v, *empty, false);
  EXPECT_EQ(At(100, 100), 0x505060u);
}

TEST_F(FrameFixture, GridLevelsAndThresholds) {
  // World origin at pixel (100, 100); grid lines through it.
  struct Case {
    int32_t scale;
    int x, y;
    uint32_t color;
  } cases[] = {
      {100, 110, 110, 0x00FFFF},   // 1 m crossing
      {101, 110, 110, 0x123456},   // no 1 m level above Scale 100
      {249, 141, 141, 0x8080FF},   // 10 m crossing (x = 10209 mm): pixel ...
      {249, 142, 141, 0x80C0FF},   // ... with its ring
      {250, 140, 140, 0x8080FF},
      {250, 141, 140, 0x123456},   // no ring from 250
      {1000, 100, 100, 0xFFFF80},  // 100 m pixel, then the 1 km and 10 km blocks at the origin
      {1000, 101, 101, 0xFFFF80},
      {5000, 120, 100, 0xFFFF80},  // 100 m crossing, 20 px east
      {5000, 121, 100, 0x123456},
      {100000, 100, 100, 0xFFFF80},  // only the 10 km level
  };
  for (const Case& c : cases) {
    img = Image(200, 200, 0x123456);
    DrawGrid(img, SquareView(200, c.scale, 100, 100));
    EXPECT_EQ(At(c.x, c.y), c.color) << "Scale " << c.scale << " at " << c.x << "," << c.y;
  }
}

TEST_F(FrameFixture, GridIsSymmetricAboutTheOrigin) {
  img = Image(201, 201, 0x123456);
  DrawGrid(img, SquareView(201, 100, 100, 100));
  for (int d = 1; d <= 100; ++d) {
    EXPECT_EQ(At(100 - d, 90), At(100 + d, 90)) << d;
    EXPECT_EQ(At(90, 100 - d), At(90, 100 + d)) << d;
  }
  EXPECT_EQ(At(95, 90), 0x123456u);  // between grid lines at x = -500 mm
  EXPECT_EQ(At(90, 90), 0x00FFFFu);
}

TEST_F(FrameFixture, TrainLocomotiveCarsAndNumber) {
  AddTrack();
  test::PutLineModel(w, 4);
  test::PutLineModel(w, 6);
  // Front 100 m along the track (segment 4), Size 2: vehicles 10 m long, 6 m apart.
  AddTrain(3, 4, 0, 2);
  View v = SquareView(200, 1000, 0, 100);
  Render(v, LayerLabels);
  EXPECT_EQ(At(95, 100), 0x8080E0u);   // locomotive 90..100
  EXPECT_EQ(At(87, 100), 0x106010u);   // gap
  EXPECT_EQ(At(80, 100), 0x80E080u);   // car 1: 74..84
  EXPECT_EQ(At(70, 100), 0x106010u);
  EXPECT_EQ(At(60, 100), 0x80E080u);   // car 2: 58..68
  EXPECT_EQ(At(52, 100), 0x106010u);
  int white = 0;
  for (int y = 84; y < 100; ++y)
    for (int x = 108; x < 116; ++x) white += At(x, y) == 0xFFFFFF;
  EXPECT_GT(white, 0);
  Render(v, 0);
  EXPECT_EQ(CountColor(img, 0xFFFFFF), 0);
}

TEST_F(FrameFixture, TrainColours) {
  AddTrack();
  test::PutLineModel(w, 4);
  Train& t = AddTrain(2, 4, 0, 0);
  struct Case {
    int ctrl;
    uint32_t control;
    uint32_t color;
  } cases[] = {{0, 0, 0x8080E0},         {2, 0, 0xC0C0FF},         {2, CtlAssist, 0x80FF80},
               {0, CtlAssist, 0x8080E0}, {2, CtlAssist | CtlStop, 0xFF8080}, {0, CtlStop, 0xFF8080}};
  View v = SquareView(200, 1000, 0, 100);
  for (const Case& c : cases) {
    g.Ctrl = c.ctrl;
    t.Control = c.control;
    Render(v, 0);
    EXPECT_EQ(At(95, 100), c.color) << c.ctrl << " " << c.control;
  }
}

TEST_F(FrameFixture, VisiblePointsDecideWhetherATrainIsDrawn) {
  AddTrack();
  test::PutLineModel(w, 4);
  test::PutLineModel(w, 6);
  AddTrain(1, 6, 0, 3);  // front at 150 m, last point 58 m behind it
  // A view whose visible square (margins 20 px) ends at 180 px: x = 0 .. 180 m.
  View v = SquareView(200, 1000, 0, 100);
  EXPECT_EQ(CountVisiblePoints(w, v, 1), 8);
  v.OffX = 35;  // front at 185 px: outside the inner square
  EXPECT_EQ(CountVisiblePoints(w, v, 1), 7);
  v.OffX = -200;  // everything west of the view
  EXPECT_EQ(CountVisiblePoints(w, v, 1), 0);
  Render(v, 0);
  EXPECT_EQ(CountColor(img, 0x8080E0), 0);
  EXPECT_EQ(CountVisiblePoints(w, v, 2), 0);
  EXPECT_EQ(CountVisiblePoints(w, v, 0), 0);
  EXPECT_EQ(CountVisiblePoints(w, v, 5000), 0);
}

TEST_F(FrameFixture, ItemsSelectionAndTurnoutMarks) {
  AddTrack(1, 0);
  AddTrack(2, 10000);
  test::PutLineModel(w, 1, "House");
  auto item = std::make_unique<Item>();
  item->AX = 60000;
  item->AY = 100000;
  item->BX = 120000;
  item->BY = 100000;
  item->Model = 1;
  item->Color = 0xC00000;
  w.Items[7] = std::move(item);
  auto turnout = std::make_unique<Turnout>();
  turnout->SegA = Seg(1, 4);
  turnout->SegB = Seg(2, 4);
  turnout->X = 100000;
  turnout->Y = 5000;
  turnout->State = 2;
  w.Turnouts[1] = std::move(turnout);

  View v = SquareView(200, 1000, 0, 50);
  Render(v, LayerLabels);
  EXPECT_EQ(At(90, 150), 0xC00000u);  // the item itself
  EXPECT_EQ(CountColor(img, 0xFFFF00), 0);  // no marks without LayerMarks
  EXPECT_EQ(CountColor(img, 0x0000FF), 0);

  g.SelItem = 7;
  Render(v, LayerMarks);
  EXPECT_EQ(At(60 + 20, 150), 0xFFFF00u);   // ring around A
  EXPECT_EQ(At(120 + 20, 150), 0x0080FFu);  // ring around B
  int label = 0;  // "House (7)": 9 characters centred 30 px above A
  for (int y = 120; y < 128; ++y)
    for (int x = 33; x < 87; ++x) label += At(x, y) == 0xFFFFFF;
  EXPECT_GT(label, 0);
  EXPECT_EQ(At(100, 52), 0x0000FFu);  // crossed turnout: radius 1000 / 1000 + 2 = 3
  EXPECT_EQ(At(100, 50), 0xC0C000u);      // link line between the two segment starts
  w.Turnouts[1]->State = 1;
  Render(v, LayerMarks);
  EXPECT_EQ(At(100, 52), 0x00FF00u);
}

TEST_F(FrameFixture, SegmentMarks) {
  AddTrack();
  g.CurSeg = Seg(1, 2);
  g.MarkSeg = Seg(1, 7);  // last segment: no Next, only its dot
  View v = SquareView(200, 2000, 20, 100);
  Render(v, LayerMarks);
  EXPECT_EQ(At(20 + 25 + 3, 100), 0x00FF00u);   // dot of radius 3 at the cursor segment
  EXPECT_EQ(At(20 + 32, 100), 0xFFFF00u);       // cursor line to the next segment start
  EXPECT_EQ(At(20 + 88, 100), 0x00FF00u);       // dot of the marked segment (87.5 px)
  EXPECT_EQ(CountColor(img, 0xFF0000), 0);
  Render(v, 0);
  EXPECT_EQ(CountColor(img, 0xFFFF00), 0);
}

TEST(Ground, PatchworkOf30000RandomPatches) {
  Control g;
  Random rng(9);
  BuildGround(g, rng);
  ASSERT_EQ(g.Ground.size(), 30000u);
  EXPECT_EQ(g.Ground[0].X1, 990000000);
  EXPECT_EQ(g.Ground[0].Y1, 992500000);
  EXPECT_EQ(g.Ground[1].Y1, 992600000);  // rows inside columns
  EXPECT_EQ(g.Ground[150].X1, 990100000);
  EXPECT_EQ(g.Ground[29999].X2, 1010000000);
  EXPECT_EQ(g.Ground[29999].Y2, 1007500000);
  for (const GroundPatch& p : g.Ground) {
    const uint32_t r = p.Color >> 16, gr = (p.Color >> 8) & 255, b = p.Color & 255;
    ASSERT_TRUE(r >= 30 && r < 40 && gr >= 60 && gr < 110 && b >= 30 && b < 50) << std::hex << p.Color;
  }
  Control again;
  Random same(9);
  BuildGround(again, same);
  EXPECT_EQ(again.Ground[12345].Color, g.Ground[12345].Color);
}

// The patchwork drawn from its column and row ranges must equal the patch-by-patch test,
// at every zoom and wherever the view lies against the patchwork's edges.
TEST(Ground, RangeOfPatchesEqualsTestingEveryPatch) {
  World w;
  Control g;
  g.HelpMan = 0;
  g.GroundColor = 0x123456;
  Random rng(5);
  BuildGround(g, rng);
  Control general = g;
  general.GroundLayout = GroundGrid{};  // no known layout: every patch tested
  struct Case {
    int32_t scale;
    int64_t x, y;  // world point at the view centre
  } cases[] = {
      {1500, 1000000000, 1000000000}, {100000, 1000000000, 1000000000}, {12500, 990000000, 992500000},
      {10, 990100000, 992600000},     {333, 1010000000, 1007500000},    {1000, 990000000, 1000050000},
      {7, 995000017, 999999983},      {2000, 1020000000, 1000000000},   {100000, 900000000, 900000000},
  };
  for (const Case& c : cases) {
    for (const int32_t size : {478, 158}) {
      View v = SquareView(size, c.scale);
      v.MapActive = -1;
      CentreOn(v, c.x, c.y);
      Image fast(size, size), slow(size, size);
      RenderView(fast, w, g, v, LayerFull, kClock);
      RenderView(slow, w, general, v, LayerFull, kClock);
      ASSERT_EQ(fast.Pixels, slow.Pixels) << c.scale << " " << c.x << " " << c.y << " " << size;
    }
  }
  // Where the patchwork covers the view the ground is not filled first: a sweep of views
  // of every size and scale near the patchwork's edges must still set every pixel alike
  // (a pixel no patch set would keep the image's first colour, not the ground's).
  std::mt19937 views(11);
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(views); };
  for (int i = 0; i < 3000; ++i) {
    const int32_t size = static_cast<int32_t>(pick(1, 480));
    const auto scale = static_cast<int32_t>(std::exp(pick(0, 12000) / 1000.0));
    View v = SquareView(size, std::max(scale, 1));
    v.MapActive = -1;
    const int64_t edgeX = pick(0, 1) ? 990000000 : 1010000000, edgeY = pick(0, 1) ? 992500000 : 1007500000;
    const int64_t spread = int64_t{v.Scale} * size * 2 + 200000;
    v.OffX = static_cast<int32_t>(pick(-spread, spread) / v.Scale - edgeX / v.Scale);
    v.OffY = static_cast<int32_t>(pick(-spread, spread) / v.Scale - edgeY / v.Scale);
    Image fast(size, size), slow(size, size);
    RenderView(fast, w, g, v, LayerFull, kClock);
    RenderView(slow, w, general, v, LayerFull, kClock);
    ASSERT_EQ(fast.Pixels, slow.Pixels) << v.Scale << " " << v.OffX << " " << v.OffY << " " << size;
  }
  // A patch list that does not match the layout is drawn patch by patch.
  g.Ground.pop_back();
  View v = SquareView(100, 100000);
  v.MapActive = -1;
  CentreOn(v, 1010000000, 1007500000);
  Image img(100, 100);
  RenderView(img, w, g, v, LayerFull, kClock);
  EXPECT_EQ(GetPixel(img, 49, 49), g.Ground[29998].Color);
}

// DrawTrack leaves out lines that would change nothing; every segment drawn as its own
// line must give the same picture, at every level of detail.
TEST(Frame, TrackLinesLeftOutChangeNothing) {
  World w;
  Control g;
  Views views;
  test::BuiltinScene(w, g, views);
  auto everyLine = [](Image& img, const View& v, const Track& t, bool selected) {
    const ScreenPoint root = WorldToScreen(v, t.X, t.Y);
    FillCircle(img, root.X, root.Y, 3000.0 / v.Scale + 3, selected ? 0x5050FF : 0x505060);
    DrawCircle(img, root.X, root.Y, 3000.0 / v.Scale + 3, 0x707090);
    const bool rails = 1000.0 / v.Scale > 0.5;
    for (const auto& seg : t.Segments) {
      const TrackSegment& s = *seg;
      if (!s.Next) continue;
      uint32_t c = s.Symbol == "s" ? 0x60C0FF : 0x606080;
      if (s.Turnout) c = 0x8080FF;
      if (selected) c += 0x2F3F00;
      if (rails && (!s.SigF.empty() || !s.SigR.empty())) c = 0x60C0FF;
      for (int k = 0; k < (rails ? 2 : 1); ++k) {
        const int side = rails ? 1 - 2 * k : 0;
        const ScreenPoint a = WorldToScreen(v, int64_t{s.X} + side * s.RailSin, int64_t{s.Y} - side * s.RailCos);
        const ScreenPoint b =
            WorldToScreen(v, int64_t{s.Next->X} + side * s.Next->RailSin, int64_t{s.Next->Y} - side * s.Next->RailCos);
        DrawLine(img, a.X, a.Y, b.X, b.Y, c);
      }
    }
    if (1000.0 / v.Scale > 1)
      for (const auto& s : t.Segments) {
        const ScreenPoint p = WorldToScreen(v, s->X, s->Y);
        DrawCircle(img, p.X, p.Y, 500.0 / v.Scale, 0x00FF00);
      }
  };
  for (const int32_t scale : {90, 700, 999, 1500, 1800, 2000, 4000, 12500, 60000}) {
    View v = views.main;
    const WorldPoint centre = ViewCentre(v);
    v.Scale = scale;
    CentreOn(v, centre.X, centre.Y);
    Image fast(478, 478, 0), slow(478, 478, 0);
    for (int i = 1; i <= kMaxSlot; ++i) {
      if (!w.Tracks[i]) continue;
      DrawTrack(fast, v, *w.Tracks[i], i == 3);
      everyLine(slow, v, *w.Tracks[i], i == 3);
    }
    ASSERT_EQ(fast.Pixels, slow.Pixels) << scale;
  }
}

// The built-in world with the patchwork and the grid on, and two windows: frames drawn as
// the program draws them (a cache kept from frame to frame, the main view straight into
// the window), and frames to compare them with (drawn afresh, the main view into a
// picture of its own copied into the window afterwards).
struct TwoFrames : ::testing::Test {
  World w;
  Control g;
  Views views;
  Image window{640, 480, 0};
  Image mainImage = SubImage(window, 1, 1, 478, 478);
  Image window2{640, 480, 0}, mainImage2{478, 478}, smallImage2{158, 158};
  FrameCache kept;
  TwoFrames() {
    kept.SideThreadFrom = 0;  // kept frames always use the side thread; fresh ones never do
    test::BuiltinScene(w, g, views);
    views.main.MapActive = -1;
    views.main.GridOn = -1;
  }
  void FreshFrame(Control& gb, Views& b) {
    RenderFrame(window2, mainImage2, w, gb, b, kClock);
    Blit(window2, mainImage2, b.main.PosX, b.main.PosY);
  }
  // The main view's pixels as a picture of their own.
  Image MainView() const {
    Image copy(mainImage.Width, mainImage.Height);
    Blit(copy, mainImage, 0, 0);
    return copy;
  }
};

// A frame drawn with the buffers of earlier frames (trains moved, panels and overlays
// changed in between) equals the same frame drawn from scratch.
TEST_F(TwoFrames, KeptBuffersGiveTheSameFrameAsFreshOnes) {
  const struct {
    int ctrl, selItem, ohdFps, debug;
  } steps[] = {{1, 0, 1, -1}, {0, 3, 0, 0}, {2, 0, 2, -1}, {0, 0, 0, 0}};
  for (const auto& step : steps) {
    g.Ctrl = step.ctrl;
    g.SelItem = step.selItem;
    g.OhdFps = step.ohdFps;
    views.main.Debug = step.debug;
    for (int i = 0; i < 40; ++i) StepAllTrains(w);
    Views a = views, b = views;
    Control ga = g, gb = g;
    RenderFrame(window, mainImage, w, ga, a, kClock, kept);
    FreshFrame(gb, b);
    ASSERT_EQ(window.Pixels, window2.Pixels) << step.ctrl;
  }
}

// Unchanged layers (tracks, items, help panels) are replayed from the frame cache.
// Whatever changes between frames (tracks, turnouts, signals, items, models, panel
// texts, the selection, the view), the kept cache must give the frame a fresh one
// gives, both when it records a layer and when it replays it. The program notes each
// change of the layout in the world's change stamps where it makes it; so do the steps.
TEST_F(TwoFrames, KeptLayersFollowEveryChange) {
  auto segment = [&](int track, int offset) {
    TrackSegment* s = w.Tracks[track]->First;
    for (int i = 0; i < offset; ++i) s = s->BuildNext;
    return s;
  };
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"nothing", [] {}},
      {"select a track", [&] { g.SelTrack = 5; }},
      {"switch a turnout", [&] { SwitchTurnout(*w.Turnouts[1]), TracksChanged(w); }},
      {"signal on a segment", [&] { segment(5, 3)->SigF = "stop", TracksChanged(w); }},
      {"station symbol", [&] { segment(5, 4)->Symbol = "s", TracksChanged(w); }},
      {"move a track", [&] { w.Tracks[5]->X += 40000; RebuildTrack(*w.Tracks[5]); TracksChanged(w); }},
      {"open a track", [&] { OpenTrack(*w.Tracks[5]), TracksChanged(w); }},
      {"pan the view", [&] { views.main.OffX += 1; }},
      {"zoom the view", [&] { views.main.Scale = 700; }},
      {"delete a track", [&] { DeleteTrack(w, Log(), g, views.main, 2), TracksChanged(w); }},
      {"look at the items", [&] { views.main.Scale = 1500; CentreOn(views.main, w.Items[1]->AX, w.Items[1]->AY); }},
      {"move an item", [&] { w.Items[1]->AX += 3000, ItemsChanged(w); }},
      {"recolour an item", [&] { w.Items[1]->Color = 0x123456, ItemsChanged(w); }},
      {"change a model", [&] {
         w.Models[w.Items[1]->Model]->Code = CodeColor(0x000001) + CodeLine(0, -125, 0, 125);
         ItemsChanged(w);
       }},
      {"debug markers", [&] { views.main.Debug = -1; }},
      {"colour beyond 24 bits", [&] { w.Items[1]->Color = -16777216, ItemsChanged(w); }},
      {"colour within 24 bits", [&] { w.Items[1]->Color = 0x654321, ItemsChanged(w); }},
      {"panels on", [&] { g.HelpMan = 1; }},
      {"panel text", [&] { g.SelTrack = 3; }},
      {"panel mode", [&] { g.HelpMan = 2; }},
      {"zoom out", [&] { views.main.Scale = 12500; }},
  };
  for (const auto& step : steps) {
    step.change();
    for (int frame = 0; frame < 4; ++frame) {  // drawn, drawn, recorded, replayed
      Views a = views, b = views;
      Control ga = g, gb = g;
      RenderFrame(window, mainImage, w, ga, a, kClock, kept);
      FreshFrame(gb, b);
      ASSERT_EQ(window.Pixels, window2.Pixels) << step.name << " " << frame;
    }
  }
}

// RenderFrame draws the small views on a second thread while it draws the main view. Its
// frames must equal the views drawn one after another as it describes them, also while
// the main view glides after a train (the close-up follows where the main view ends up)
// and the train view follows another.
TEST_F(TwoFrames, SmallViewsBesideTheMainOneEqualViewsDrawnInTurn) {
  views.main.Cam = 2;
  views.main.CamFade = 10;
  views.train.Cam = 3;
  Views sequential = views;
  Control g2 = g;
  for (int frame = 0; frame < 12; ++frame) {
    StepAllTrains(w);
    RenderFrame(window, mainImage, w, g, views, kClock, kept);

    const int frames[4][4] = {{0, 0, 479, 479}, {480, 0, 639, 159}, {480, 160, 639, 319}, {480, 320, 639, 479}};
    for (int i = 0; i < 4; ++i)
      DrawBox(window2, frames[i][0], frames[i][1], frames[i][2], frames[i][3],
              g2.MouseView == i + 1 ? 0xFFFFFF : 0xA0A0A0);
    RenderView(mainImage2, w, g2, sequential.main, LayerFull | LayerMarks | LayerLabels | LayerEditor, kClock);
    for (View side : {sequential.overview, sequential.train, CloseUpView(sequential.main, sequential.overview)}) {
      RenderView(smallImage2, w, g2, side, LayerLabels, kClock);
      Blit(window2, smallImage2, side.PosX, side.PosY);
    }
    Blit(window2, mainImage2, sequential.main.PosX, sequential.main.PosY);
    ASSERT_EQ(window.Pixels, window2.Pixels) << frame;
    ASSERT_EQ(views.main.OffX, sequential.main.OffX) << frame;
    ASSERT_EQ(views.main.CamFade, sequential.main.CamFade) << frame;
  }
}

// When the main view's trains cost enough, the side thread draws the last of them into a
// layer that is written onto the main view after the others. Whatever number it takes,
// the main view must equal the one drawn train after train: trains overlap near and far
// (labels over models, later slots over earlier ones).
TEST_F(TwoFrames, TrainsSharedWithTheSideThreadEqualTrainsDrawnInTurn) {
  views.main.MapActive = 0;
  for (const int32_t scale : {800, 20000}) {
    views.main.Scale = scale;
    CentreOn(views.main, w.Trains[1]->X, w.Trains[1]->Y);
    for (const double sideTrains : {1.0, 3.0, 7.0, 8.0, 0.0}) {
      StepAllTrains(w);
      kept.Share.SideTrains = sideTrains;
      Views a = views, b = views;
      Control ga = g, gb = g;
      RenderFrame(window, mainImage, w, ga, a, kClock, kept);
      RenderView(mainImage2, w, gb, b.main, LayerFull | LayerMarks | LayerLabels | LayerEditor, kClock);
      ASSERT_EQ(MainView().Pixels, mainImage2.Pixels) << scale << " " << sideTrains;
    }
  }
}

TEST(Ground, PatchworkNeedsTheFullLayerAndMapActive) {
  World w;
  Control g;
  g.HelpMan = 0;
  Random rng(3);
  BuildGround(g, rng);
  View v = SquareView(100, 1500);
  CentreOn(v, 1000000000, 1000000000);
  Image img(100, 100);
  RenderView(img, w, g, v, LayerFull, kClock);
  EXPECT_EQ(CountColor(img, g.GroundColor), 100 * 100);
  v.MapActive = -1;
  RenderView(img, w, g, v, LayerLabels, kClock);
  EXPECT_EQ(CountColor(img, g.GroundColor), 100 * 100);
  RenderView(img, w, g, v, LayerFull, kClock);
  EXPECT_EQ(CountColor(img, g.GroundColor), 0);
}

TEST(Frame, FourViewsAndTheirFrames) {
  World w;
  Control g;
  Views views{MainViewInit(), OverviewInit(), TrainViewInit()};
  CentreOn(views.main, 1000000000, 1000000000);
  auto train = std::make_unique<Train>();
  train->X = 1000300000;
  train->Y = 1000300000;
  w.Trains[1] = std::move(train);  // the train view's Cam
  const View storedTrainView = views.train;
  Image window(640, 480, 0);
  Image mainImage(478, 478);
  g.GroundColor = 0x203040;
  g.MouseView = 3;
  RenderFrame(window, mainImage, w, g, views, kClock);
  EXPECT_EQ(GetPixel(window, 0, 0), 0xA0A0A0u);
  EXPECT_EQ(GetPixel(window, 479, 200), 0xA0A0A0u);
  EXPECT_EQ(GetPixel(window, 480, 100), 0xA0A0A0u);
  EXPECT_EQ(GetPixel(window, 480, 200), 0xFFFFFFu);  // the train view holds the pointer
  EXPECT_EQ(GetPixel(window, 639, 479), 0xA0A0A0u);
  for (int y : {1, 161, 321, 478}) EXPECT_EQ(GetPixel(window, 481, y), 0x203040u) << y;
  EXPECT_EQ(GetPixel(window, 1, 1), 0u);  // a main image of its own is not copied
  EXPECT_EQ(GetPixel(mainImage, 10, 10), 0x203040u);
  EXPECT_EQ(views.train.OffX, storedTrainView.OffX);  // side views render from copies
  EXPECT_EQ(views.train.Cam, 1);
}

}  // namespace
}  // namespace velmora
