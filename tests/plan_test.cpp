// The plan: the layout box, the picture's framing and what a band of it shows, the sheet
// of pages and the labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <tuple>

#include "models/builders.h"
#include "plan/pages.h"
#include "plan/picture.h"
#include "render_fixture.h"
#include "world/numeric.h"
#include "world/view.h"
#include "world_test_util.h"

namespace velmora {
namespace {

constexpr int32_t kX = 1000000000, kY = 1000000000;

// A straight track of 40 segments running east from (kX, kY), and one item to the south.
struct PlanFixture : test::WorldFixture {
  PlanFixture() {
    AddTrack(1, "f*40", kX, kY, 0, "Main");
    w.Items[1] = std::make_unique<Item>(Item{kX + 100000, kY + 200000, 0, kX + 140000, kY + 200000, 0, 1, 0xFF0000, 0});
    test::PutLineModel(w, 1);
  }
};

TEST(PlanTest, BoxCoversTracksItemsAndTrainsAndIsEmptyForAnEmptyWorld) {
  PlanFixture f;
  const Track& t = *f.w.Tracks[1];
  WorldBox b = LayoutBounds(f.w);
  ASSERT_FALSE(b.Empty);
  EXPECT_EQ(b.MinX, kX);
  EXPECT_EQ(b.MaxX, t.MaxX);
  EXPECT_EQ(b.MinY, kY);
  // The item's square on A->B reaches half of |AB| = 20 m south of the line A-B.
  EXPECT_EQ(b.MaxY, kY + 220000);

  World empty;
  PlanLayout p;
  EXPECT_TRUE(LayoutBounds(empty).Empty);
  EXPECT_FALSE(PlanFor(empty, 512, kPicturePlanLayers, p));
}

TEST(PlanTest, PictureFramesTheBoxInsideTheMarginAtTheRequestedSize) {
  PlanFixture f;
  for (const int32_t side : {256, 1000, 4096, 16384}) {
    PlanLayout p;
    ASSERT_TRUE(PlanFor(f.w, side, kPicturePlanLayers, p));
    EXPECT_EQ(std::max(p.Width, p.Height), side);
    View v;
    v.Scale = p.Scale;
    v.OffX = p.OffX;
    v.OffY = p.OffY;
    for (const auto& [x, y] : {std::pair{p.Box.MinX, p.Box.MinY}, {p.Box.MaxX, p.Box.MaxY}}) {
      const ScreenPoint s = WorldToScreen(v, x, y);
      EXPECT_GE(s.X, p.Margin) << side;
      EXPECT_LE(s.X, p.Width - p.Margin) << side;
      EXPECT_GE(s.Y, p.Margin) << side;
      EXPECT_LE(s.Y, p.Height - p.Margin) << side;
    }
  }
}

TEST(PlanTest, FarCornersOfTheCoordinateRangeStillFit) {
  World w;
  w.Items[1] = std::make_unique<Item>(Item{INT32_MIN, INT32_MIN, 0, INT32_MIN, INT32_MIN, 0, 0, 0, 0});
  w.Items[2] = std::make_unique<Item>(Item{INT32_MAX, INT32_MAX, 0, INT32_MAX, INT32_MAX, 0, 0, 0, 0});
  PlanLayout p;
  ASSERT_TRUE(PlanFor(w, 256, kPicturePlanLayers, p));
  EXPECT_GT(p.Scale, 1);
  // A single point: the smallest scale, the point in the middle.
  World one;
  one.Items[1] = std::make_unique<Item>(Item{INT32_MIN, 5, 0, INT32_MIN, 5, 0, 0, 0, 0});
  ASSERT_TRUE(PlanFor(one, 256, kPicturePlanLayers, p));
  EXPECT_NEAR(p.OffX + static_cast<double>(INT32_MIN) / p.Scale, p.Width / 2.0, 1.0);
}

TEST(PlanTest, FramingIsTheSameAtEveryWidthAndMapsDoNotWidenIt) {
  PlanFixture f;
  PlanLayout big;
  ASSERT_TRUE(PlanFor(f.w, 4096, kPicturePlanLayers, big));
  // A map far to the west that shows at every scale stays out of the frame.
  f.w.Bitmaps[1] = std::make_unique<Bitmap>();
  f.w.Bitmaps[1]->Width = f.w.Bitmaps[1]->Height = 2;
  f.w.Bitmaps[1]->Pixels.assign(2 * kBitmapCapacity, 0x0000FF);
  f.w.Maps[1] = std::make_unique<MapPlacement>(MapPlacement{kX - 5000000, kY, 500000, 0, 1000000000, 1});
  for (const int32_t side : {256, 1000, 16384}) {
    PlanLayout p;
    ASSERT_TRUE(PlanFor(f.w, side, kPicturePlanLayers, p));
    EXPECT_EQ(p.Box.MinX, big.Box.MinX);
    // The layout box's left edge lies at the same fraction of the width, up to the
    // rounding of Scale to whole world units per pixel.
    const double slack = 1.0 / std::min(p.Scale, big.Scale) + 4.0 / side;
    const double left = (p.OffX + static_cast<double>(p.Box.MinX) / p.Scale) / p.Width;
    const double bigLeft = (big.OffX + static_cast<double>(big.Box.MinX) / big.Scale) / big.Width;
    EXPECT_NEAR(left, bigLeft, slack) << side;
    EXPECT_NEAR(static_cast<double>(p.Height) / p.Width, static_cast<double>(big.Height) / big.Width, slack);
  }
}

TEST(PlanTest, BandShowsTracksAtTheirPixelsAndTheSameInEveryBand) {
  PlanFixture f;
  PlanLayout p;
  ASSERT_TRUE(PlanFor(f.w, 512, kPicturePlanLayers & ~PlanNames, p));
  ASSERT_GE(p.Scale, 2000);  // centre-line drawing: one line through the start points
  Image whole(p.Width, p.Height);
  RenderPlanBand(whole, f.w, f.g, p, 0);
  const Track& t = *f.w.Tracks[1];
  for (const auto& s : t.Segments) {
    const int32_t x = RoundHalfAway(p.OffX + static_cast<double>(s->X) / p.Scale);
    const int32_t y = RoundHalfAway(p.OffY + static_cast<double>(s->Y) / p.Scale);
    if (x < RoundHalfAway(p.OffX + static_cast<double>(t.X) / p.Scale) + 8) continue;  // root
    EXPECT_EQ(GetPixel(whole, x, y), 0x606080u) << s->Index;
  }
  EXPECT_EQ(GetPixel(whole, 1, 1), f.g.GroundColor);
  // Rows 100.. drawn as a band of their own give the same pixels.
  Image band(p.Width, 40);
  RenderPlanBand(band, f.w, f.g, p, 100);
  for (int32_t y = 0; y < band.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) ASSERT_EQ(GetPixel(band, x, y), GetPixel(whole, x, y + 100)) << x << "," << y;
}

// Ink across each line crossing column x of the picture, in pixels: a pixel's share of
// the track colour against a black ground, summed over each run of inked pixels.
std::vector<double> InkAcross(const Image& img, int32_t x) {
  constexpr uint32_t kTrack = 0x606080;
  const double full = (kTrack >> 16) + ((kTrack >> 8) & 0xFF) + (kTrack & 0xFF);
  std::vector<double> runs;
  bool inRun = false;
  for (int32_t y = 0; y < img.Height; ++y) {
    const uint32_t c = GetPixel(img, x, y);
    const double share = ((c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF)) / full;
    if (share > 0.02) {
      if (!inRun) runs.push_back(0);
      runs.back() += share;
    }
    inRun = share > 0.02;
  }
  return runs;
}

// Rails (or the one line of a track whose rails run together) are at least 2 pixels and
// 0.35 mm of the picture's marks wide at every size, so a picture shown smaller keeps them.
TEST(PlanTest, RailsAreAtLeastTwoPixelsWideAtEverySize) {
  struct Case {
    const char* Track;  // east from the root
    int32_t Side;
    size_t Lines;       // two rails, or one line
  } cases[] = {{"f*40", 256, 1}, {"f*40", 640, 1}, {"f*4", 256, 2}, {"f*4", 1000, 2}, {"f*40", 4096, 1},
               {"f*20", 4096, 2}};
  for (const Case& c : cases) {
    test::WorldFixture f;
    f.g.GroundColor = 0x000000;
    f.AddTrack(1, c.Track, kX, kY, 0, "");
    PlanLayout p;
    ASSERT_TRUE(PlanFor(f.w, c.Side, PlanTracks, p));
    Image img(p.Width, p.Height);
    RenderPlanBand(img, f.w, f.g, p, 0);
    const std::vector<double> runs = InkAcross(img, p.Width / 2);
    ASSERT_EQ(runs.size(), c.Lines) << c.Track << " at " << c.Side;
    for (const double ink : runs)
      EXPECT_GE(ink, std::max(2.0, kRailWidth * p.PictureUnit()) - 0.05) << c.Track << " at " << c.Side;
  }
}

// A flat picture has little room beside a name: a name never covers the scale bar or the
// north arrow (it is left out instead), so their pixels are the same with names shown.
TEST(PlanTest, NamesKeepClearOfTheScaleBarAndTheNorthArrow) {
  test::WorldFixture f;
  f.AddTrack(1, "f f s f f e", kX, kY, 0, "timing");
  PlanLayout named, bare;
  ASSERT_TRUE(PlanFor(f.w, 480, PlanTracks | PlanNames, named));
  ASSERT_TRUE(PlanFor(f.w, 480, PlanTracks, bare));
  ASSERT_LT(named.Height, 64);
  Image a(named.Width, named.Height), b(bare.Width, bare.Height);
  RenderPlanBand(a, f.w, f.g, named, 0);
  RenderPlanBand(b, f.w, f.g, bare, 0);
  int marks = 0;
  for (int32_t y = 0; y < b.Height; ++y)
    for (int32_t x = 0; x < b.Width; ++x) {
      const uint32_t c = GetPixel(b, x, y);
      // Grey: the bar, its length and the arrow, white with black edges over the ground.
      if ((c >> 16) != (c & 0xFF) || ((c >> 8) & 0xFF) != (c & 0xFF)) continue;
      ++marks;
      EXPECT_EQ(GetPixel(a, x, y), c) << x << "," << y;
    }
  EXPECT_GT(marks, 100);
}

TEST(PlanTest, LayersLeftOutAreNotDrawn) {
  PlanFixture f;
  PlanLayout p;
  ASSERT_TRUE(PlanFor(f.w, 512, PlanItems, p));
  Image img(p.Width, p.Height);
  RenderPlanBand(img, f.w, f.g, p, 0);
  const Track& t = *f.w.Tracks[1];
  const TrackSegment& s = *test::SegAt(t, 30);
  EXPECT_EQ(GetPixel(img, RoundHalfAway(p.OffX + static_cast<double>(s.X) / p.Scale),
                     RoundHalfAway(p.OffY + static_cast<double>(s.Y) / p.Scale)),
            f.g.GroundColor);
  EXPECT_TRUE(f.w.Tracks[1]);  // the tables are back after drawing
}

TEST(PlanTest, PictureMarksGrowWithTheWidthButNamesStayReadable) {
  PlanFixture f;
  const std::pair<int32_t, double> cases[] = {{256, 11.0}, {1000, 11.0}, {4096, 4096 * 3 / 400.0},
                                              {16384, 16384 * 3 / 400.0}};
  for (const auto& [side, namePixels] : cases) {
    PlanLayout p;
    ASSERT_TRUE(PlanFor(f.w, side, kPicturePlanLayers, p));
    EXPECT_NEAR(kNameSize * p.PictureUnit(), namePixels, 1e-9) << side;
    ASSERT_EQ(p.Labels.size(), 1u);
    EXPECT_TRUE(p.Labels[0].Shown) << side;
  }
}

TEST(PlanTest, RoundNumbersRatiosAndLabels) {
  const std::pair<double, double> ratios[] = {{0.3, 1},       {1, 1},       {1.5, 2},      {2.1, 2.5},
                                              {3, 5},         {5, 5},       {5.01, 10},    {2400, 2500},
                                              {2500.2, 5000}, {9999, 10000}, {1.2e7, 2e7}};
  for (const auto& [in, out] : ratios) EXPECT_EQ(RoundRatioAtLeast(in), out) << in;
  EXPECT_EQ(RatioText(5000), "1:5000");
  EXPECT_EQ(RatioText(2.5), "1:2.5");
  const std::tuple<int, int, const char*> pages[] = {{0, 0, "A1"}, {1, 2, "B3"}, {25, 0, "Z1"}, {26, 9, "AA10"},
                                                     {51, 0, "AZ1"}, {52, 0, "BA1"}};
  for (const auto& [c, r, label] : pages) EXPECT_EQ(PageLabel(c, r), label);
  const std::tuple<double, int64_t, const char*> bars[] = {
      {0.2, 1, "1 mm"},        {14, 10, "1 cm"},           {16, 20, "2 cm"},   {380, 500, "50 cm"},
      {42000, 50000, "50 m"},  {180000, 200000, "200 m"}, {3e6, 2000000, "2 km"}, {8e6, 10000000, "10 km"}};
  for (const auto& [mm, bar, text] : bars) {
    EXPECT_EQ(ScaleBarLengthNear(mm), bar) << mm;
    EXPECT_EQ(LengthText(bar), text);
  }
}

TEST(PlanTest, LayerListsAndPapers) {
  uint32_t layers = 0;
  std::string error;
  ASSERT_TRUE(ParsePlanLayers("tracks,names,items", layers, error));
  EXPECT_EQ(layers, kPaperPlanLayers);
  ASSERT_TRUE(ParsePlanLayers("grid,maps,trains", layers, error));
  EXPECT_EQ(layers, PlanGrid | PlanMaps | PlanTrains);
  for (const char* bad : {"", "tracks,", "Tracks", "tracks,houses"}) {
    layers = 7;
    EXPECT_FALSE(ParsePlanLayers(bad, layers, error)) << bad;
    EXPECT_EQ(layers, 7u);
  }
  EXPECT_EQ(error, "unknown plan layer 'houses' (tracks, names, trains, items, maps, grid)");
  ASSERT_TRUE(FindPaper("a3"));
  EXPECT_EQ(FindPaper("a3")->Width, 297);
  EXPECT_EQ(FindPaper("TABLOID")->Height, 431.8);
  EXPECT_FALSE(FindPaper("A5"));
}

// A box of w x h metres.
WorldBox BoxOf(double w, double h) {
  return WorldBox{kX, kY, kX + static_cast<int64_t>(w * 1000), kY + static_cast<int64_t>(h * 1000), false};
}

TEST(PlanSheetTest, DefaultRatioIsTheLargestRoundOneThatFitsOnePage) {
  const PaperSize& a4 = *FindPaper("A4");
  const struct {
    double w, h;
    PaperOrientation o;
    double ratio;
    bool landscape;
  } cases[] = {
      // A4 landscape: window 277 x 164 mm, 267 x 154 inside the inset.
      {2000, 1000, PaperOrientation::Fit, 10000, true},        // 200 x 100 mm at 1:10000
      {2700, 1000, PaperOrientation::Fit, 20000, true},        // 1:10000 would need 270 mm
      {6000, 1000, PaperOrientation::Fit, 25000, true},        // 1:20000 would need 300 mm
      {1000, 2000, PaperOrientation::Fit, 10000, false},       // portrait: 180 x 257 inside
      {2000, 1000, PaperOrientation::Portrait, 20000, false},  // 180 mm wide: 1:20000
      {0, 0, PaperOrientation::Fit, 1, false},                 // a single point
      {4294967.295, 10, PaperOrientation::Fit, 2e7, true},     // the whole int32 range
  };
  for (const auto& c : cases) {
    const WorldBox box = BoxOf(c.w, c.h);
    const PlanSheet s = SheetFor(box, a4, c.o, 0);
    EXPECT_EQ(s.Ratio, c.ratio) << c.w << " x " << c.h;
    EXPECT_EQ(s.Paper.Width > s.Paper.Height, c.landscape) << c.w << " x " << c.h;
    EXPECT_EQ(s.Pages(), 1);
    // The box lies inside the window by the inset.
    const PaperPoint a = s.ToPaper(box.MinX, box.MinY), b = s.ToPaper(box.MaxX, box.MaxY);
    EXPECT_GE(a.X, kSheetInset - 1e-9);
    EXPECT_GE(a.Y, kSheetInset - 1e-9);
    EXPECT_LE(b.X, s.WindowW - kSheetInset + 1e-9);
    EXPECT_LE(b.Y, s.WindowH - kSheetInset + 1e-9);
  }
}

TEST(PlanSheetTest, ALayoutTooBigForOnePageIsTiledWithOverlap) {
  const PaperSize& a4 = *FindPaper("A4");
  // 1.2 km x 0.5 km at 1:1000: 1210 x 510 mm of drawing with the inset.
  const PlanSheet portrait = SheetFor(BoxOf(1200, 500), a4, PaperOrientation::Portrait, 1000);
  // Portrait window 190 x 261 mm, steps 180 x 251: ceil(1200 / 180) = 7, ceil(500 / 251) = 2.
  EXPECT_EQ(portrait.Cols, 7);
  EXPECT_EQ(portrait.Rows, 2);
  EXPECT_GE(portrait.DrawingW(), 1210);
  const PlanSheet fit = SheetFor(BoxOf(1200, 500), a4, PaperOrientation::Fit, 1000);
  // Landscape window 277 x 164, steps 267 x 154: 5 x 4 = 20 pages against 14.
  EXPECT_EQ(fit.Pages(), 14);
  // Page (c, r) starts c steps in: its window overlaps the next one by the overlap.
  EXPECT_EQ(fit.StepX() + kSheetOverlap, fit.WindowW);
}

// Records what a page draws.
struct RecordingCanvas : PlanPainter {
  std::vector<std::vector<PaperPoint>> polygons;
  std::vector<std::pair<PaperPoint, double>> circles;
  std::vector<std::string> texts;
  std::vector<std::pair<std::vector<uint32_t>, PaperBox>> pictures;
  void Picture(const std::vector<uint32_t>& pixels, int32_t w, int32_t, const PaperBox& box) override {
    pictures.push_back({pixels, box});
    EXPECT_EQ(w, 2);
  }
  void Polyline(const std::vector<PaperPoint>&, double, uint32_t) override {}
  void Polygon(const std::vector<PaperPoint>& points, uint32_t) override { polygons.push_back(points); }
  void Shape(const std::vector<std::vector<PaperPoint>>& shape, uint32_t) override {
    polygons.insert(polygons.end(), shape.begin(), shape.end());
  }
  void Circle(PaperPoint c, double r, double, uint32_t, uint32_t) override { circles.push_back({c, r}); }
  void Text(PaperPoint, const std::string& text, double, uint32_t, double) override { texts.push_back(text); }
  void Clip(const PaperBox&) override {}
  void Unclip() override {}
};

TEST(PlanSheetTest, ItemsAreTheirModelsShapesOnPaper) {
  test::WorldFixture f;
  // A triangle from A to B and 20 % of |AB| to the left at the middle, and a disc of 10 %
  // at B; the item runs 100 m east, so "left" is north.
  test::PutModel(f.w, 1,
                 CodeColor(0xFF0000) + CodeTriangle(0, -125, 0, 125, 50, 0) + CodeDisc(0, 125, 25));
  f.w.Items[1] = std::make_unique<Item>(Item{kX, kY, 0, kX + 100000, kY, 0, 1, 0x00FF00, 0});
  PaperPlan plan;
  ASSERT_TRUE(PaperPlanFor(f.w, *FindPaper("A4"), PaperOrientation::Fit, 1000, PlanItems, plan));
  ASSERT_EQ(PlanPages(plan, false).size(), 1u);
  RecordingCanvas c;
  DrawPlanPage(c, f.w, plan, PlanPages(plan, false), 0);
  const PaperPoint a = plan.Sheet.ToPaper(kX, kY);
  const double x = a.X + kSheetMargin, y = a.Y + kSheetMargin;
  // The page's own marks (arrow, scale bar blocks) come after the item.
  ASSERT_GE(c.polygons.size(), 1u);
  std::vector<PaperPoint> t = c.polygons[0];
  ASSERT_EQ(t.size(), 3u);
  std::sort(t.begin(), t.end(), [](PaperPoint p, PaperPoint q) { return p.X < q.X; });
  const PaperPoint want[] = {{x, y}, {x + 50, y - 20}, {x + 100, y}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(t[k].X, want[k].X, 1e-6) << k;
    EXPECT_NEAR(t[k].Y, want[k].Y, 1e-6) << k;
  }
  ASSERT_EQ(c.circles.size(), 1u);
  EXPECT_NEAR(c.circles[0].first.X, x + 100, 1e-6);
  EXPECT_NEAR(c.circles[0].second, 10, 1e-6);
  // No names on this plan: the texts are the page's own (scale bar, ratio, title block).
  EXPECT_EQ(std::count(c.texts.begin(), c.texts.end(), "1:1000"), 1);
  EXPECT_TRUE(c.pictures.empty());

  // With the maps layer: a 2 x 2 bitmap of 10 m pixels centred from A, row by row; a
  // second placement whose scale range leaves out 1:1000 (Scale 100 at 0.1 mm) is not drawn.
  f.w.Bitmaps[1] = std::make_unique<Bitmap>();
  f.w.Bitmaps[1]->Width = f.w.Bitmaps[1]->Height = 2;
  f.w.Bitmaps[1]->Pixels.assign(2 * kBitmapCapacity, 0);
  f.w.Bitmaps[1]->Pixels[1] = 0x0000FF;  // column 0, row 1
  f.w.Maps[1] = std::make_unique<MapPlacement>(MapPlacement{kX, kY, 10000, 0, 100, 1});
  f.w.Maps[2] = std::make_unique<MapPlacement>(MapPlacement{kX, kY, 10000, 101, 1000, 1});
  ASSERT_TRUE(PaperPlanFor(f.w, *FindPaper("A4"), PaperOrientation::Fit, 1000, PlanItems | PlanMaps, plan));
  RecordingCanvas maps;
  DrawPlanPage(maps, f.w, plan, PlanPages(plan, false), 0);
  ASSERT_EQ(maps.pictures.size(), 1u);
  EXPECT_EQ(maps.pictures[0].first, (std::vector<uint32_t>{0, 0, 0x0000FF, 0}));
  EXPECT_NEAR(maps.pictures[0].second.X0, x - 5, 1e-6);
  EXPECT_NEAR(maps.pictures[0].second.Y1, y + 15, 1e-6);
}

// Random names and train numbers around random anchors: shown labels never overlap each
// other or a kept box, and the count left out is the number not shown.
TEST(PlanLabelTest, PlacedLabelsNeverOverlap) {
  Random rnd(17);
  for (int round = 0; round < 40; ++round) {
    std::vector<PlanLabel> labels;
    const int n = 5 + static_cast<int>(rnd.Uniform() * 150);
    const double spread = 20 + rnd.Uniform() * 300;
    for (int i = 0; i < n; ++i) {
      PlanLabel l;
      l.Text = std::string(1 + static_cast<size_t>(rnd.Uniform() * 12), 'x');
      l.Size = rnd.Uniform() < 0.3 ? kNumberSize : kNameSize;
      l.Anchor = {rnd.Uniform() * spread, rnd.Uniform() * spread};
      labels.push_back(l);
    }
    const PaperBox kept{spread / 2, spread / 2, spread / 2 + 5, spread / 2 + 5};
    const PaperBox within{-10, -10, spread + 10, spread + 10};
    const int leftOut = PlaceLabels(labels, {kept}, within);
    int hidden = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
      if (!labels[i].Shown) {
        ++hidden;
        continue;
      }
      const PaperBox b = labels[i].Box();
      ASSERT_FALSE(b.Overlaps(kept)) << round;
      ASSERT_TRUE(b.X0 >= within.X0 && b.Y0 >= within.Y0 && b.X1 <= within.X1 && b.Y1 <= within.Y1) << round;
      for (size_t j = 0; j < i; ++j)
        ASSERT_FALSE(labels[j].Shown && labels[i].Box().Overlaps(labels[j].Box())) << round << ": " << i << "," << j;
    }
    EXPECT_EQ(leftOut, hidden);
  }
  // A free spot is found: a label beside a kept box goes to the other side.
  std::vector<PlanLabel> one{PlanLabel{"Main", kNameSize, {50, 50}, 1, false, {}}};
  EXPECT_EQ(PlaceLabels(one, {{51, 40, 80, 60}}, {0, 0, 100, 100}), 0);
  EXPECT_LT(one[0].Box().X1, 50);
  // No room anywhere: left out and counted.
  EXPECT_EQ(PlaceLabels(one, {{0, 0, 100, 100}}, {0, 0, 100, 100}), 1);
  EXPECT_FALSE(one[0].Shown);
}

}  // namespace
}  // namespace velmora
