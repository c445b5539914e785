/*
 * Checks bitmaps used as land maps, from filling them to drawing them. ColorBmp or LoadBmp fills a
 * numbered bitmap slot, NewMap places that slot in the world with a resolution and a scale range,
 * and DrawMaps paints the placements in slot order until its time budget is spent. MapFixture uses
 * a view of simple proportions so that the edges of each bitmap cell can be worked out by hand.
 * The loading tests write their own BMP files into a temporary directory, including damaged and
 * very large ones.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/bmp.h"
#include "render/frame.h"
#include "render/maps.h"
#include "render_fixture.h"
#include "test_support.h"

namespace velmora {
namespace {

using test::CountColor;
using test::kBackground;
using test::SquareView;

// Time stands still with this clock, so a budget above zero cannot run out while maps are drawn
// and the results do not depend on the machine's speed.
const std::function<double()> kClock = [] { return 0.0; };

// Lowest byte first, as BMP headers store their numbers. Going through unsigned gives negative
// values their two's complement bytes, which the negative height of a top-first file needs.
std::string Le32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

// A 24-bit BMP with its rows stored top first (negative height); pixel (x, y) = color(x, y).
std::string TopDownBmp(int32_t w, int32_t h, uint32_t (*color)(int, int)) {
  // BMP rows are padded to a multiple of four bytes: five pixels take 15 bytes and are stored in
  // 16.
  const int32_t stride = (w * 3 + 3) / 4 * 4;
  std::string px;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = color(x, y);
      row += {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16)};
    }
    row.resize(static_cast<size_t>(stride), '\0');
    px += row;
  }
  // The explicit length 4 matters, since the string holds zero bytes and would otherwise end after
  // the first one. It encodes one plane and 24 bits per pixel. The pixels start at byte 54, after
  // the 14-byte file header and these 40 bytes.
  const std::string info = Le32(40) + Le32(w) + Le32(-h) + std::string("\x01\x00\x18\x00", 4) + Le32(0) +
                           Le32(static_cast<int32_t>(px.size())) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
  return "BM" + Le32(static_cast<int32_t>(54 + px.size())) + Le32(0) + Le32(54) + info + px;
}

// x goes into red, y into green and blue is fixed, so swapped axes, flipped rows or swapped
// channels all change the result: (4, 2) gives 0x1C0642.
uint32_t Pattern(int x, int y) { return static_cast<uint32_t>((x * 7) << 16 | (y * 3) << 8 | 0x42); }

// A 24-bit BMP of w x h pixels stored bottom-up with its pixels from byte `offset`, written
// sparsely: only the image's top `cornerRows` rows (the file's last ones) hold pixels, the
// first `cornerWidth` of each colour(x, y); the rest of the file is a hole that reads as
// black. A picture of hundreds of megabytes costs a few on disk.
void SparseBmp(const std::string& path, int32_t w, int32_t h, uint32_t offset, int32_t cornerWidth,
               int32_t cornerRows, uint32_t (*color)(int, int)) {
  const int64_t stride = (int64_t{w} * 3 + 3) / 4 * 4;
  const int64_t size = offset + stride * h;
  const std::string info = Le32(40) + Le32(w) + Le32(h) + std::string("\x01\x00\x18\x00", 4) +
                           Le32(0) + Le32(0) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
  std::ofstream out(path, std::ios::binary);
  out << "BM" << Le32(static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX))) << Le32(0)
      << Le32(static_cast<int32_t>(offset)) << info;
  for (int32_t y = 0; y < cornerRows; ++y) {
    std::string row;
    for (int32_t x = 0; x < cornerWidth; ++x) {
      const uint32_t c = color(x, y);
      row += {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16)};
    }
    // Rows are stored from the bottom up, so image row 0 is the last one in the file. Seeking past
    // the current end leaves the hole.
    out.seekp(offset + (h - 1 - y) * stride);
    out << row;
  }
  out.close();
  // The last row holds only its first cornerWidth pixels, so the file still has to be extended to
  // its full length.
  std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
}

uint32_t Corner(int x, int y) {
  return static_cast<uint32_t>((x & 255) << 16 | (y & 255) << 8 | ((x + y) & 255));
}

// Peak memory of the process so far, in kilobytes.
int64_t PeakKilobytes() {
  // On Linux this mark is in kilobytes and never falls, so the difference between two readings
  // tells how far the peak was pushed up in between.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Each channel is (a * (255 - w) + b * w) / 256, cut to a whole number, with w held at 255 at
// most. Even two equal colours lose a little: 255 * 255 / 256 gives 254, hence 0xFEFEFE. Red to
// blue at 128 gives 255 * 127 / 256 = 126 and 255 * 128 / 256 = 127.
TEST(BlendColorTest, WeightsOutOf255DividedBy256) {
  struct Case {
    uint32_t a, b;
    int32_t w;
    uint32_t out;
  } cases[] = {
      {0xFFFFFF, 0xFFFFFF, 0, 0xFEFEFE},   {0xFFFFFF, 0xFFFFFF, 128, 0xFEFEFE},
      {0x000000, 0xFFFFFF, 255, 0xFEFEFE}, {0x000000, 0xFFFFFF, 256, 0xFEFEFE},
      {0x000000, 0xFFFFFF, 5000, 0xFEFEFE}, {0xFF0000, 0x0000FF, 128, 0x7E007F},
      {0x102030, 0x102030, 0, 0x0F1F2F},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendColor(c.a, c.b, c.w), c.out) << c.w;
}

// The four colours are top left, top right, bottom left and bottom right. White comes out as 0xFE,
// not 0xFD, so the loss of 255/256 is taken once for a pixel and not once per direction.
TEST(ColorBmpTest, GradientStopsShortOfTheCorners) {
  World w;
  ColorBmp(w, 4, "white", 8, 4, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
  const Bitmap& b = *w.Bitmaps[4];
  EXPECT_EQ(b.Name, "white");
  EXPECT_EQ(b.Width, 8);
  EXPECT_EQ(b.Height, 4);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 4; ++y) ASSERT_EQ(b.At(x, y), 0xFEFEFEu);

  // Weights down 0 and 128, across 0, 64, 128 and 192 (out of 255).
  ColorBmp(w, 5, "ramp", 4, 2, 0x000000, 0xFF0000, 0x0000FF, 0x00FF00);
  const Bitmap& r = *w.Bitmaps[5];
  EXPECT_EQ(r.At(0, 0), 0x000000u);
  EXPECT_EQ(r.At(3, 0), 0xBF0000u);  // 192 * 255 / 256: short of the pure corner
  EXPECT_EQ(r.At(0, 1), 0x00007Fu);
  // Red is 127 * 192 / 256 = 95, green 128 * 192 / 256 = 96 and blue 128 * 63 / 256 = 31, which is
  // 0x5F601F.
  EXPECT_EQ(r.At(3, 1), 0x5F601Fu);
  ColorBmp(w, 6, "rows", 2, 1, 0x102030, 0x80FF00, 0x102030, 0x80FF00);
  EXPECT_EQ(w.Bitmaps[6]->At(1, 0), BlendColor(0x102030, 0x80FF00, 128));
}

// Pixels are stored column by column with 1024 entries for each column whatever the height, so a
// width of 2 needs 2 * 1024 entries and a width of 0 needs none.
TEST(ColorBmpTest, SizesAreCappedAndStoreGrowsOnDemand) {
  World w;
  ColorBmp(w, 1, "wide", 2000, 3, 1, 2, 3, 4);
  EXPECT_EQ(w.Bitmaps[1]->Width, 1024);
  EXPECT_EQ(w.Bitmaps[1]->Pixels.size(), 1024u * 1024u);
  ColorBmp(w, 2, "none", 0, 5, 1, 2, 3, 4);
  EXPECT_EQ(w.Bitmaps[2]->Width, 0);
  EXPECT_TRUE(w.Bitmaps[2]->Pixels.empty());
  ColorBmp(w, 3, "small", 2, 1, 1, 2, 3, 4);
  EXPECT_EQ(w.Bitmaps[3]->Pixels.size(), 2u * 1024u);
  ColorBmp(w, 1, "narrow", 1, 1, 1, 2, 3, 4);
  EXPECT_EQ(w.Bitmaps[1]->Pixels.size(), 1024u * 1024u);  // a used bitmap keeps its store
  EXPECT_EQ(w.Bitmaps[1]->Width, 1);
}

// The arguments after the map slot and the bitmap slot are X0, Y0, Res, MinScale and MaxScale. A
// refused call returns 1 and leaves the map slot as it was, whether empty or already in use.
TEST(NewMapTest, NeedsAFilledBitmapSlot) {
  World w;
  EXPECT_EQ(NewMap(w, 3, 9, 1, 2, 3, 4, 5), 1);
  EXPECT_FALSE(w.Maps[3]);
  ColorBmp(w, 9, "c", 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(NewMap(w, 3, 9, 10, 20, 30, 40, 50), 0);
  const MapPlacement& m = *w.Maps[3];
  EXPECT_EQ(m.X0, 10);
  EXPECT_EQ(m.Y0, 20);
  EXPECT_EQ(m.Res, 30);
  EXPECT_EQ(m.MinScale, 40);
  EXPECT_EQ(m.MaxScale, 50);
  EXPECT_EQ(m.Bitmap, 9);
  EXPECT_EQ(NewMap(w, 3, 8, 0, 0, 1, 0, 0), 1);  // empty bitmap slot: unchanged
  EXPECT_EQ(w.Maps[3]->X0, 10);
}

// A 100 x 100 view at Scale 100 with the world origin at pixel (50, 50).
struct MapFixture : ::testing::Test {
  World w;
  Control g;
  View v = SquareView(100, 100, 50, 50);
  Image img{100, 100, kBackground};

  // The same number serves as bitmap slot and map slot. Index 1024 is the top pixel of column 1,
  // because each column takes 1024 entries. At Res 1000 and Scale 100 a bitmap cell is 10 pixels
  // wide.
  void TwoByOne(int mapSlot, uint32_t left, uint32_t right, int32_t minScale = 0, int32_t maxScale = 1000000) {
    ColorBmp(w, mapSlot, "2x1", 2, 1, 0, 0, 0, 0);
    w.Bitmaps[mapSlot]->Pixels[0] = left;
    w.Bitmaps[mapSlot]->Pixels[1024] = right;
    ASSERT_EQ(NewMap(w, mapSlot, mapSlot, 0, 0, 1000, minScale, maxScale), 0);
  }
  void Draw() { DrawMaps(img, w, g, v, kClock); }
  uint32_t At(int x, int y) const { return GetPixel(img, x, y); }
};

TEST_F(MapFixture, TwoByOneBitmapCoverage) {
  // Columns cover x -500..500 and 500..1500, the row y -500..500; halves round to even.
  TwoByOne(0, 0xAA0000, 0x00BB00);
  Draw();
  // A pixel's column is its world x divided by Res, rounded. Pixel 45 gives -0.5 and 55 gives 0.5,
  // and both round to 0, while 65 gives 1.5, rounds to 2 and falls outside. So column 0 gets 11
  // pixels and column 1 gets 9, in 11 rows.
  struct Case {
    int x, y;
    uint32_t color;
  } cases[] = {{44, 50, kBackground}, {45, 50, 0xAA0000}, {55, 50, 0xAA0000}, {56, 50, 0x00BB00},
               {64, 50, 0x00BB00},    {65, 50, kBackground}, {50, 44, kBackground}, {50, 45, 0xAA0000},
               {50, 55, 0xAA0000},    {60, 56, kBackground}};
  for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y), c.color) << c.x << "," << c.y;
  EXPECT_EQ(CountColor(img, 0xAA0000) + CountColor(img, 0x00BB00), 20 * 11);
}

TEST_F(MapFixture, NegativeResolutionMirrorsTheBitmap) {
  // 2 x 2 bitmap at Res -1000: column 1 lies west of column 0 and row 1 north of row 0.
  ColorBmp(w, 0, "2x2", 2, 2, 0, 0, 0, 0);
  Bitmap& b = *w.Bitmaps[0];
  b.Pixels[0] = 0x000011;     // (0, 0)
  b.Pixels[1024] = 0x001100;  // (1, 0)
  b.Pixels[1] = 0x110000;     // (0, 1)
  b.Pixels[1025] = 0x111111;  // (1, 1)
  ASSERT_EQ(NewMap(w, 0, 0, 0, 0, -1000, 0, 1000000), 0);
  Draw();
  // Dividing by -1000 swaps the sides but keeps the rounding: pixel 55 gives -0.5 and 45 gives
  // 0.5, both cell 0, and 35 gives 1.5, which is outside. The picture therefore covers pixels 36
  // to 55 in both directions.
  struct Case {
    int x, y;
    uint32_t color;
  } cases[] = {{50, 50, 0x000011}, {45, 55, 0x000011}, {55, 45, 0x000011}, {40, 50, 0x001100},
               {36, 50, 0x001100}, {35, 50, kBackground}, {56, 50, kBackground},
               {50, 40, 0x110000}, {40, 40, 0x111111}, {50, 56, kBackground}};
  for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y), c.color) << c.x << "," << c.y;
  EXPECT_EQ(CountColor(img, kBackground), 100 * 100 - 20 * 20);
}

// At scale 1000 a cell is a single pixel wide, so the test looks only at the origin, which stays
// in column 0 at each of these scales.
TEST_F(MapFixture, ScaleRangeIsInclusive) {
  TwoByOne(0, 0xAA0000, 0x00BB00, 100, 1000);
  for (int32_t scale : {99, 100, 1000, 1001}) {
    img = Image(100, 100, kBackground);
    v.Scale = scale;
    Draw();
    EXPECT_EQ(At(50, 50) == 0xAA0000, scale == 100 || scale == 1000) << scale;
  }
}

TEST_F(MapFixture, LaterPlacementsCoverEarlierOnesWithinTheBudget) {
  TwoByOne(1, 0x111111, 0x111111);
  TwoByOne(2, 0x222222, 0x222222);
  Draw();
  EXPECT_EQ(At(50, 50), 0x222222u);

  // A clock that advances 1.5 ms per reading: with 2 ms only the first placement fits.
  double now = 0;
  // One step after the start lies within the 2 ms and two steps, 3 ms, lie beyond it. Slot 1 is
  // painted first, so its colour is the one that remains.
  const std::function<double()> ticking = [&] { return now += 0.0015; };
  g.BitmapTime = 2;
  img = Image(100, 100, kBackground);
  DrawMaps(img, w, g, v, ticking);
  EXPECT_EQ(At(50, 50), 0x111111u);

  // A budget of zero turns the maps off altogether, even though the clock used by Draw does not
  // advance.
  g.BitmapTime = 0;
  img = Image(100, 100, kBackground);
  Draw();
  EXPECT_EQ(CountColor(img, kBackground), 100 * 100);
}

// A negative width still fills the slot with a bitmap that has no columns, so NewMap accepts it
// and the drawing code has to cope with the empty size.
TEST_F(MapFixture, EmptyOrMissingBitmapsDrawNothing) {
  ColorBmp(w, 7, "none", -3, 4, 0, 0, 0, 0);
  ASSERT_EQ(NewMap(w, 1, 7, 0, 0, 1000, 0, 1000000), 0);
  TwoByOne(2, 0xAA0000, 0x00BB00);
  // A placement holds only the bitmap's slot number, so it survives this reset and the slot is
  // found empty when drawing.
  w.Bitmaps[2].reset();  // a placement whose bitmap went away
  Draw();
  EXPECT_EQ(CountColor(img, kBackground), 100 * 100);
}

TEST_F(MapFixture, RenderViewDrawsMapsUnderTheGrid) {
  TwoByOne(0, 0xAA0000, 0x00BB00);
  // On an image of 100 x 100 pixels the help panels would cover the probed points.
  g.HelpMan = 0;
  v.LandMapActive = -1;
  RenderView(img, w, g, v, LayerFull, kClock);
  EXPECT_EQ(At(52, 52), 0xAA0000u);
  v.GridOn = -1;
  RenderView(img, w, g, v, LayerFull, kClock);
  EXPECT_EQ(At(50, 50), 0xFFFF80u);  // the origin's grid block over the map
}

TEST_F(MapFixture, FarOffsetsAndExtremePlacementsStayDefined) {
  TwoByOne(0, 0xAA0000, 0x00BB00);
  // The products of these values go far beyond 32 bits, for example INT32_MAX * 1000000. The scale
  // equals the placement's upper limit, which is still in range, so the drawing is not skipped for
  // its scale.
  w.Maps[0]->X0 = INT32_MIN;
  w.Maps[0]->Res = INT32_MAX;
  v.OffX = INT32_MAX;
  v.Scale = 1000000;
  Draw();
  EXPECT_EQ(At(0, 0), kBackground);
}

TEST(MapDeathTest, ZeroResolutionIsRefusedByDrawing) {
  World w;
  Control g;
  ColorBmp(w, 0, "c", 2, 2, 1, 1, 1, 1);
  ASSERT_EQ(NewMap(w, 0, 0, 0, 0, 0, 0, 1000000), 0);
  Image img(10, 10, kBackground);
  // NewMap stores a Res of 0, and drawing would divide by it. In a debug build the call runs in a
  // child process that must die with "Res" in its message, so img stays untouched. In a release
  // build the call runs here and must paint nothing.
  EXPECT_DEBUG_DEATH(DrawMaps(img, w, g, SquareView(10, 100), kClock), "Res");
  EXPECT_EQ(CountColor(img, kBackground), 100);
}

struct LoadBmpFixture : ::testing::Test {
  test::TempDir dir;
  World w;
};

TEST_F(LoadBmpFixture, ReadsTopDownAndBottomUpFiles) {
  test::WriteFile(dir.File("top.bmp"), TopDownBmp(5, 3, Pattern));
  ASSERT_EQ(LoadBmp(w, dir.Path(), 2, "top.bmp"), 0);
  // The reference is used again after the second load, so LoadBmp has to refill the Bitmap already
  // in the slot and not put a new one in its place.
  const Bitmap& b = *w.Bitmaps[2];
  EXPECT_EQ(b.Name, "top.bmp");
  EXPECT_EQ(b.Width, 5);
  EXPECT_EQ(b.Height, 3);
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 3; ++y) ASSERT_EQ(b.At(x, y), Pattern(x, y)) << x << "," << y;

  Image img(3, 2, 0);
  SetPixel(img, 2, 1, 0x123456);
  ASSERT_TRUE(SaveBmp24(dir.File("up.bmp"), img));
  ASSERT_EQ(LoadBmp(w, dir.Path(), 2, "up.bmp"), 0);
  EXPECT_EQ(b.Width, 3);
  EXPECT_EQ(b.At(2, 1), 0x123456u);
  EXPECT_EQ(b.At(0, 0), 0u);
}

TEST_F(LoadBmpFixture, LargeFilesKeepTheirTopLeft1024Columns) {
  Image img(1500, 800, 0x000010);
  // The marked pixel is in the last kept column and the bottom row, so it is lost if the width is
  // cut too early or the rows are turned over.
  SetPixel(img, 1023, 799, 0xABCDEF);
  ASSERT_TRUE(SaveBmp24(dir.File("big.bmp"), img));
  ASSERT_EQ(LoadBmp(w, dir.Path(), 1, "big.bmp"), 0);
  EXPECT_EQ(w.Bitmaps[1]->Width, 1024);
  EXPECT_EQ(w.Bitmaps[1]->Height, 800);
  EXPECT_EQ(w.Bitmaps[1]->At(1023, 799), 0xABCDEFu);
}

// The size limit is for decoding a whole file: an uncompressed map of any size loads its
// kept 1024 x 1024 corner, reading and holding only that (9000 x 8000 pixels decoded
// would take half a gigabyte). A file that could only be decoded whole, here one whose
// pixels start too far in to cut its corner out, is still refused above the limit.
TEST_F(LoadBmpFixture, OnlyAFileDecodedWholeIsLimitedInSize) {
  struct Case {
    const char* what;
    uint32_t offset;
    bool loads;
  } cases[] = {
      {"corner cut out", 54, true},
      {"pixels 2 MiB in: decoded whole", 2u << 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    ColorBmp(world, 1, "before", 2, 2, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    // The written corner is 1030 pixels each way, slightly more than the 1024 that are kept, so
    // real pixels lie on both sides of the cut.
    SparseBmp(dir.File("map.bmp"), 9000, 8000, c.offset, 1030, 1030, Corner);
    const int64_t peak = PeakKilobytes();
    ASSERT_EQ(LoadBmp(world, dir.Path(), 1, "map.bmp"), c.loads ? 0 : 1);
    EXPECT_LT(PeakKilobytes() - peak, 64 * 1024);
    const Bitmap& b = *world.Bitmaps[1];
    EXPECT_EQ(b.Name, "map.bmp");
    if (!c.loads) {
      EXPECT_EQ(b.Width, 2);
      EXPECT_EQ(b.At(1, 1), 0xFEFEFEu);
      continue;
    }
    ASSERT_EQ(b.Width, 1024);
    ASSERT_EQ(b.Height, 1024);
    // Sampling keeps the test quick. The steps in x end at 29 * 35 = 1015, so the far corner is
    // checked on its own below.
    for (int y = 0; y < 1024; y += 31)
      for (int x = 0; x < 1024; x += 29) ASSERT_EQ(b.At(x, y), Corner(x, y)) << x << "," << y;
    EXPECT_EQ(b.At(1023, 1023), Corner(1023, 1023));
  }
}

TEST_F(LoadBmpFixture, FailuresKeepThePixelsAndTakeTheName) {
  ColorBmp(w, 3, "before", 2, 2, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
  std::string absurd = TopDownBmp(2, 2, Pattern);
  // In a BMP the width is at byte 18 and the height at byte 22. The file claims 100000 columns
  // here but holds pixels for only two.
  absurd.replace(18, 4, Le32(100000));
  std::string huge = TopDownBmp(2, 2, Pattern);
  huge.replace(18, 8, Le32(20000) + Le32(-20000));  // 400M pixels
  std::string flat = TopDownBmp(2, 2, Pattern);
  flat.replace(22, 4, Le32(0));
  test::WriteFile(dir.File("short.bmp"), "BM\x10\x00");
  test::WriteFile(dir.File("absurd.bmp"), absurd);
  test::WriteFile(dir.File("huge.bmp"), huge);
  test::WriteFile(dir.File("flat.bmp"), flat);
  test::WriteFile(dir.File("text.bmp"), std::string(64, 'x'));
  std::string notBmp = TopDownBmp(2, 2, Pattern);
  // Apart from the signature this is a valid picture, so nothing else can be the reason for its
  // refusal.
  notBmp.replace(0, 2, "XX");
  test::WriteFile(dir.File("notbmp.bmp"), notBmp);
  for (const char* name : {"missing.bmp", "short.bmp", "absurd.bmp", "huge.bmp", "flat.bmp", "text.bmp", "notbmp.bmp"}) {
    EXPECT_EQ(LoadBmp(w, dir.Path(), 3, name), 1) << name;
    // The name changes even though the load failed, while the size and the pixels stay those of
    // the earlier bitmap.
    EXPECT_EQ(w.Bitmaps[3]->Name, name);
    EXPECT_EQ(w.Bitmaps[3]->Width, 2) << name;
    EXPECT_EQ(w.Bitmaps[3]->At(1, 1), 0xFEFEFEu) << name;
  }
  EXPECT_EQ(LoadBmp(w, dir.Path(), 9, "missing.bmp"), 1);
  ASSERT_TRUE(w.Bitmaps[9]);  // the slot is taken even when the load fails
  EXPECT_EQ(w.Bitmaps[9]->Width, 0);
}

}  // namespace
}  // namespace velmora
