// The plan picture: its box, its framing and what a band of it shows.
#include <gtest/gtest.h>

#include <climits>

#include "render/plan.h"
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
  EXPECT_FALSE(PlanFor(empty, 512, true, p));
}

TEST(PlanTest, PictureFramesTheBoxInsideTheMarginAtTheRequestedSize) {
  PlanFixture f;
  for (const int32_t side : {256, 1000, 4096, 16384}) {
    PlanLayout p;
    ASSERT_TRUE(PlanFor(f.w, side, true, p));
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
  ASSERT_TRUE(PlanFor(w, 256, true, p));
  EXPECT_GT(p.Scale, 1);
  // A single point: the smallest scale, the point in the middle.
  World one;
  one.Items[1] = std::make_unique<Item>(Item{INT32_MIN, 5, 0, INT32_MIN, 5, 0, 0, 0, 0});
  ASSERT_TRUE(PlanFor(one, 256, true, p));
  EXPECT_NEAR(p.OffX + static_cast<double>(INT32_MIN) / p.Scale, p.Width / 2.0, 1.0);
}

TEST(PlanTest, MapsShownAtThePlansScaleWidenTheBoxOthersDoNot) {
  PlanFixture f;
  PlanLayout before;
  ASSERT_TRUE(PlanFor(f.w, 512, true, before));
  f.w.Bitmaps[1] = std::make_unique<Bitmap>();
  f.w.Bitmaps[1]->Width = f.w.Bitmaps[1]->Height = 2;
  f.w.Bitmaps[1]->Pixels.assign(2 * kBitmapCapacity, 0x0000FF);
  // 2 x 2 pixels of 500 m a kilometre west: shown up to Scale 100000, then out of range.
  f.w.Maps[1] = std::make_unique<MapPlacement>(MapPlacement{kX - 1000000, kY, 500000, 0, 100000, 1});
  f.w.Maps[2] = std::make_unique<MapPlacement>(MapPlacement{kX, kY - 5000000, 500000, 0, 10, 1});
  PlanLayout p;
  ASSERT_TRUE(PlanFor(f.w, 512, true, p));
  EXPECT_EQ(p.Box.MinX, kX - 1250000);
  EXPECT_EQ(p.Box.MinY, kY - 250000);
  ASSERT_TRUE(PlanFor(f.w, 512, false, p));
  EXPECT_EQ(p.Box.MinX, before.Box.MinX);
}

TEST(PlanTest, BandShowsTracksAtTheirPixelsAndTheSameInEveryBand) {
  PlanFixture f;
  PlanLayout p;
  ASSERT_TRUE(PlanFor(f.w, 512, true, p));
  ASSERT_GE(p.Scale, 2000);  // centre-line drawing: one line through the start points
  Image whole(p.Width, p.Height);
  RenderPlanBand(whole, f.w, f.g, p, 0);
  const Track& t = *f.w.Tracks[1];
  for (const auto& s : t.Segments) {
    const int32_t x = RoundHalfAway(p.OffX + static_cast<double>(s->X) / p.Scale);
    const int32_t y = RoundHalfAway(p.OffY + static_cast<double>(s->Y) / p.Scale);
    if (x < RoundHalfAway(p.OffX + static_cast<double>(t.X) / p.Scale) + 48) continue;  // root and name
    EXPECT_EQ(GetPixel(whole, x, y), 0x606080u) << s->Index;
  }
  EXPECT_EQ(GetPixel(whole, 1, 1), f.g.GroundColor);
  // Rows 100.. drawn as a band of their own give the same pixels.
  Image band(p.Width, 40);
  RenderPlanBand(band, f.w, f.g, p, 100);
  for (int32_t y = 0; y < band.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) ASSERT_EQ(GetPixel(band, x, y), GetPixel(whole, x, y + 100)) << x << "," << y;
}

TEST(PlanTest, ScaleBarTakesRoundLengths) {
  const struct {
    double metres;
    int64_t bar;
    const char* label;
  } cases[] = {{0.3, 1, "1 m"},     {1, 1, "1 m"},         {3, 2, "2 m"},           {7.5, 5, "5 m"},
               {999, 500, "500 m"}, {1000, 1000, "1 km"}, {2500, 2000, "2 km"}, {1e7, 10000000, "10000 km"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleBarMetres(c.metres), c.bar) << c.metres;
    EXPECT_EQ(ScaleBarLabel(c.bar), c.label);
  }
}

}  // namespace
}  // namespace velmora
