#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "models/builders.h"
#include "platform/random.h"
#include "models/model_code.h"
#include "render_fixture.h"

namespace velmora {
namespace {

using test::CountColor;
using test::kBackground;
using test::PutModel;
using test::SquareView;

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// A 100 x 100 view at Scale 100: world (1000, 5000) is pixel (10, 50).
struct ModelFixture : ::testing::Test {
  World w;
  View v = SquareView(100, 100);
  Image img{100, 100, kBackground};

  // Draws model 1 from pixel (10, 50) eastwards, `pixels` long on screen.
  void Draw(const std::string& code, double pixels, uint32_t color = 0xABCDEF) {
    PutModel(w, 1, code);
    const int32_t len = static_cast<int32_t>(pixels * 100);
    DrawModel(img, w, v, 1000, 5000, 1000 + len, 5000, 1, color);
  }
  uint32_t At(int x, int y) const { return GetPixel(img, x, y); }
};

TEST(FillTriangleTest, RowsAndEnds) {
  Image img(30, 30, kBackground);
  FillTriangle(img, 10, 10, 20, 10, 10, 20, 0xFF);
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(GetPixel(img, x, 10), 0xFFu) << x;
  EXPECT_EQ(GetPixel(img, 10, 20), 0xFFu);
  EXPECT_EQ(GetPixel(img, 11, 20), kBackground);
  EXPECT_EQ(GetPixel(img, 15, 15), 0xFFu);
  EXPECT_EQ(GetPixel(img, 16, 15), kBackground);
  EXPECT_EQ(GetPixel(img, 10, 9), kBackground);
  EXPECT_EQ(GetPixel(img, 10, 21), kBackground);
  EXPECT_EQ(CountColor(img, 0xFF), 66);  // 11 + 10 + ... + 1
}

TEST(FillTriangleTest, QuotientsRoundHalfToEven) {
  Image img(10, 10, kBackground);
  FillTriangle(img, 0, 0, 0, 2, 5, 2, 0xFF);  // row 1 ends at round(2.5) = 2
  EXPECT_EQ(GetPixel(img, 2, 1), 0xFFu);
  EXPECT_EQ(GetPixel(img, 3, 1), kBackground);
}

TEST(FillTriangleTest, FarCornersCostOnlyVisibleRows) {
  Image img(10, 10, kBackground);
  FillTriangle(img, -2000000000, -2000000000, 2000000000, 5, 0, 2000000000, 0xFF);
  EXPECT_GT(CountColor(img, 0xFF), 0);
  FillTriangle(img, 0, INT32_MIN, 5, INT32_MAX, 9, 0, 0xEE);
  EXPECT_GT(CountColor(img, 0xEE), 0);
}

// The stepped rows against the rows divided out one by one: small and tall triangles,
// corners far outside, flat edges and shared corners, in every order of the corners.
TEST(FillTriangleTest, SteppedRowsEqualDividedRows) {
  Random rng(7);
  const int32_t reaches[] = {3, 40, 300, 5000, 1 << 20, INT32_MAX};
  for (int round = 0; round < 30000; ++round) {
    const int32_t reach = reaches[round % 6];
    auto coord = [&] {
      const double u = rng.Uniform() * 2 - 1;
      return static_cast<int32_t>(std::clamp(u * reach + 32, double{INT32_MIN}, double{INT32_MAX}));
    };
    int32_t c[6];
    for (int32_t& v : c) v = coord();
    if (round % 7 == 0) c[3] = c[1];  // a flat edge
    if (round % 11 == 0) c[4] = c[0], c[5] = c[1];  // two corners in one place
    Image fast(64, 48, kBackground), general(64, 48, kBackground);
    FillTriangle(fast, c[0], c[1], c[2], c[3], c[4], c[5], 0xFF);
    FillTriangleGeneral(general, c[0], c[1], c[2], c[3], c[4], c[5], 0xFF);
    ASSERT_EQ(fast.Pixels, general.Pixels) << c[0] << "," << c[1] << " " << c[2] << "," << c[3] << " " << c[4]
                                           << "," << c[5];
  }
}

TEST_F(ModelFixture, LineWithUnitFourSpansOnePointTwoToNinetyEightPointEight) {
  Draw(Bytes({'L', 0x80, 0x06, 0x80, 0xFA}), 80);
  EXPECT_EQ(At(10, 50), kBackground);
  EXPECT_EQ(At(11, 50), 0u);  // black before any colour is set
  EXPECT_EQ(At(89, 50), 0u);
  EXPECT_EQ(At(90, 50), kBackground);
}

TEST_F(ModelFixture, UnitTenReachesBeyondB) {
  Draw(Bytes({'v', 'L', 0x80, 0x80, 0x80, 0xE4}), 40);  // midpoint to half a length past B
  EXPECT_EQ(At(29, 50), kBackground);
  EXPECT_EQ(At(30, 50), 0u);
  EXPECT_EQ(At(70, 50), 0u);
  EXPECT_EQ(At(71, 50), kBackground);
}

TEST_F(ModelFixture, AcrossPointsLeftOfTheDirection) {
  // 25 * 4 = 100 thousandths of 80 px to the left of an eastward A->B: 8 px north.
  Draw(CodeColor(0xFF0000) + CodeLine(25, 0, 25, 0), 80);
  EXPECT_EQ(At(50, 42), 0xFF0000u);
  EXPECT_EQ(CountColor(img, 0xFF0000), 1);
}

TEST_F(ModelFixture, ColoursAndCallerColour) {
  Draw(CodeColor(0x000001) + CodeLine(0, -125, 0, -125) + CodeColor(0x000002) + CodeLine(0, 125, 0, 125), 80,
       0xC00000);
  EXPECT_EQ(At(10, 50), 0xC00000u);
  EXPECT_EQ(At(90, 50), 0x000002u);
}

TEST_F(ModelFixture, LevelOfDetailSections) {
  // Four dots guarded by Z 80, Z 40, Z 60, Z 10 at rising across offsets.
  std::string code = CodeColor(0xFF);
  const int guards[] = {80, 40, 60, 10};
  for (int i = 0; i < 4; ++i) code += CodeCut(guards[i]) + CodeLine(-5 * (i + 1), 0, -5 * (i + 1), 0);
  Draw(code, 50);
  EXPECT_EQ(CountColor(img, 0xFF), 3);  // stops at Z 10
  img = Image(100, 100, kBackground);
  Draw(code, 100);
  EXPECT_EQ(CountColor(img, 0xFF), 4);
}

TEST_F(ModelFixture, CoarseSectionBelowFourPixels) {
  const std::string code = CodeCoarse(255) + CodeColor(0x111111) + CodeLine(0, 0, 0, 0) + CodeCut(255) +
                           CodeColor(0x222222) + CodeLine(0, 0, 0, 0);
  Draw(code, 3);
  EXPECT_EQ(CountColor(img, 0x111111), 1);
  EXPECT_EQ(CountColor(img, 0x222222), 0);
  img = Image(100, 100, kBackground);
  Draw(code, 4);
  EXPECT_EQ(CountColor(img, 0x111111), 0);
  EXPECT_EQ(CountColor(img, 0x222222), 1);
}

TEST_F(ModelFixture, ExactThresholdNeitherSkipsNorEnds) {
  // 10 px: Q = 100 exactly; "z" 100 does not skip and "Z" 100 does not end.
  Draw(CodeCoarse(100) + CodeColor(0x111111) + CodeLine(0, 0, 0, 0) + CodeCut(100) + CodeColor(0x222222) +
           CodeLine(50, 0, 50, 0),
       10);
  EXPECT_EQ(CountColor(img, 0x111111), 1);
  EXPECT_EQ(CountColor(img, 0x222222), 1);
}

TEST_F(ModelFixture, CoarseFollowedDirectlyByCutSkipsNothing) {
  Draw(CodeCoarse(255) + CodeCut(255) + CodeColor(0x222222) + CodeLine(0, 0, 0, 0), 40);
  EXPECT_EQ(CountColor(img, 0x222222), 1);
}

TEST_F(ModelFixture, SkippingPassesOverWholeInstructions) {
  // The skipped colour's bytes read as "Z" 1, which would end the drawing if taken as code.
  Draw(CodeCoarse(255) + CodeColor(0x5A0100) + CodeLine(0, 0, 0, 0) + CodeCut(255) + CodeColor(0x222222) +
           CodeLine(0, 0, 0, 0),
       40);
  EXPECT_EQ(CountColor(img, 0x5A0100), 0);
  EXPECT_EQ(CountColor(img, 0x222222), 1);
}

TEST_F(ModelFixture, ArgumentBytesAreNeverOpcodes) {
  // A disc radius of 0x4C ('L') followed by a colour and a line.
  Draw(CodeColor(0xFF0000) + CodeDisc(0, 0, 0x4C) + CodeColor(0x00FF00) + CodeLine(0, -125, 0, -125), 80);
  EXPECT_EQ(At(50, 50), 0xFF0000u);
  EXPECT_EQ(At(10, 50), 0x00FF00u);
}

TEST_F(ModelFixture, MalformedProgramsDrawTheirWellFormedPart) {
  Draw(Bytes({'X', 0, 0xFF}) + CodeColor(0x00FF00) + CodeLine(0, -125, 0, -125) + Bytes({'L', 0x80, 0x80, 0x80}), 80);
  EXPECT_EQ(At(10, 50), 0x00FF00u);
  EXPECT_EQ(CountColor(img, 0x00FF00), 1);
  img = Image(100, 100, kBackground);
  Draw(Bytes({'O', 0, 0}), 80);
  Draw("", 80);
  EXPECT_EQ(CountColor(img, kBackground), 100 * 100);
}

// The faults found are those the interpreter passes over: whole instructions are read,
// argument bytes are never taken for opcodes, and only the last instruction can be cut.
TEST(FindCodeFaultsTest, WalksWholeInstructionsAsTheInterpreter) {
  struct Case {
    const char* what;
    std::string code;
    size_t count, offset;
    unsigned char byte;
    bool cutShort;
    int needs;
    size_t has;
  } const cases[] = {
      {"arguments of any value", CodeColor(0x414243) + CodeDisc(0, 0, 0x4C), 0, 0, 0, false, 0, 0},
      {"unknown bytes, each counted", Bytes({'X', 0, 0xFF}) + CodeFine(), 3, 0, 'X', false, 0, 0},
      {"unknown byte after an instruction", CodeFine() + Bytes({0x80}), 1, 1, 0x80, false, 0, 0},
      {"triangle cut short", CodeCut(10) + Bytes({'T', 1, 2, 3}), 1, 2, 'T', true, 6, 3},
      {"opcode as the last byte", CodeColor(1) + Bytes({'L'}), 1, 4, 'L', true, 4, 0},
      {"unknown, then cut short", Bytes({0}) + Bytes({'O', 1}), 2, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CodeFaults f = FindCodeFaults(c.code);
    EXPECT_EQ(f.Count, c.count);
    if (c.count == 0) continue;
    EXPECT_EQ(f.First.Offset, c.offset);
    EXPECT_EQ(f.First.Byte, c.byte);
    EXPECT_EQ(f.First.CutShort, c.cutShort);
    EXPECT_EQ(f.First.Needs, c.needs);
    EXPECT_EQ(f.First.Has, c.has);
  }
  Random rng(1);
  World w;
  CreateBuiltinModels(w, rng);
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(FindCodeFaults(w.Models[i]->Code).Count, 0u) << w.Models[i]->Name;
}

TEST_F(ModelFixture, CircleRadiusScalesWithTheModel) {
  // r 10 * unit 4 = 40 thousandths of 80 px = 3.2 px.
  Draw(CodeColor(0xFF) + CodeCircle(0, 0, 10), 80);
  EXPECT_EQ(At(53, 50), 0xFFu);
  EXPECT_EQ(At(54, 50), kBackground);
  EXPECT_EQ(At(50, 50), kBackground);
  Draw(CodeColor(0xEE) + CodeDisc(0, 0, 10), 80);
  EXPECT_EQ(At(50, 50), 0xEEu);
  EXPECT_EQ(At(50, 47), 0xEEu);
}

TEST_F(ModelFixture, CoincidingEndsMapEverythingToA) {
  Draw(CodeCoarse(255) + CodeColor(0x111111) + CodeLine(50, 50, -50, -50) + CodeDisc(0, 0, 200) + CodeCut(255) +
           CodeColor(0x222222) + CodeLine(0, 0, 0, 0),
       0);
  EXPECT_EQ(At(10, 50), 0x111111u);
  EXPECT_EQ(CountColor(img, 0x111111), 1);
  EXPECT_EQ(CountColor(img, 0x222222), 0);
}

TEST_F(ModelFixture, MissingModelOrFarAwayDrawsNothingEvenInDebug) {
  v.Debug = -1;
  PutModel(w, 1, CodeColor(0xFF) + CodeLine(0, -125, 0, 125));
  for (int model : {0, 2, 101, -1}) DrawModel(img, w, v, 1000, 5000, 9000, 5000, model, 0);
  DrawModel(img, w, v, 100000, 5000, 108000, 5000, 1, 0);  // 1000 px to the east
  EXPECT_EQ(CountColor(img, kBackground), 100 * 100);
}

TEST_F(ModelFixture, DebugMarkersEvenWhenTheProgramEndsAtOnce) {
  v.Debug = -1;
  Draw(CodeCut(255), 2);  // A (10, 50), B (12, 50): the program ends at its "Z"
  EXPECT_EQ(At(10, 50), 0xFF0000u);           // filled at A
  EXPECT_EQ(At(15, 50), 0xFF0000u);           // ring around B reaches x + 3
  EXPECT_EQ(At(10, 45), 0x0000FFu);           // ring around (A + 2 px north) reaches y - 3
  EXPECT_EQ(At(10, 40), kBackground);
}

TEST_F(ModelFixture, ExtremeEndPointsStayDefined) {
  PutModel(w, 1, CodeColor(0xFF) + CodeLine(0, -125, 0, 125) + CodeFilledBox(-10, -125, 10, 125) +
                     CodeDisc(0, -125, 1));
  DrawModel(img, w, v, 5000, 5000, INT32_MAX, INT32_MIN, 1, 0);
  DrawModel(img, w, v, INT32_MIN, 5000, 5000, 5000, 1, 0);
  EXPECT_EQ(At(50, 50), 0xFFu);
}

TEST(ModelReachTest, ModelsJustOutsideTheImageDrawWhatALargerImageShowsThere) {
  // Extreme model: unit 10, points and discs of radius 255 at the far corners of the code
  // square, plus the built-in vehicles and buildings. Drawn into a 60 x 60 image and into a
  // 160 x 160 one whose view is shifted by 100 pixels, the shared area must agree: models
  // skipped as out of reach may only be those that touch none of the small image.
  World w;
  Random rng(3);
  CreateBuiltinModels(w, rng);
  const std::string corners = CodeFine() + CodeColor(0x000001) + CodeDisc(-128, -128, 255) +
                              CodeDisc(127, 127, 255) + CodeDisc(-128, 127, 255) + CodeDisc(127, -128, 255) +
                              CodeTriangle(-128, -128, 127, 127, -128, 127) + CodeLine(127, -128, -128, 127);
  test::PutModel(w, 7, corners);
  test::PutModel(w, 8, CodeColor(0x000001) + CodeDisc(-128, 127, 255) + CodeLine(127, 127, 127, -128));
  // Scale 7 and world points on whole thousands: no screen coordinate is ever a half
  // pixel, so rounding agrees between the two views.
  View small = SquareView(20000, 7, 0, 0), large = SquareView(20000, 7, 100, 100);  // wide: both near
  int drawn = 0;
  for (int model : {1, 2, 3, 4, 5, 6, 7, 8}) {
    for (int32_t ax = -8000; ax <= 13000; ax += 1500) {
      for (int32_t ay = -8000; ay <= 13000; ay += 1500) {
        for (int32_t len : {0, 1000, 21000, 105000, 490000}) {
          for (int dir = 0; dir < 4; ++dir) {
            const int32_t bx = ax + (dir == 0 ? len : dir == 1 ? -len : dir == 2 ? len : 0);
            const int32_t by = ay + (dir == 2 ? -len : dir == 3 ? len : 0);
            Image a(60, 60, kBackground), b(160, 160, kBackground);
            DrawModel(a, w, small, ax, ay, bx, by, model, 0xABCDEF);
            DrawModel(b, w, large, ax, ay, bx, by, model, 0xABCDEF);
            for (int y = 0; y < 60; ++y)
              for (int x = 0; x < 60; ++x)
                ASSERT_EQ(GetPixel(a, x, y), GetPixel(b, x + 100, y + 100))
                    << "model " << model << " A " << ax << "," << ay << " len " << len << " dir " << dir;
            drawn += CountColor(a, kBackground) < 60 * 60 ? 1 : 0;
          }
        }
      }
    }
  }
  EXPECT_GT(drawn, 100);  // many placements do reach into the small image
}

TEST(DrawItemTest, DrawsTheItemsModelInItsColour) {
  World w;
  test::PutLineModel(w, 3);
  Item item;
  item.AX = 1000;
  item.AY = 1000;
  item.BX = 5000;
  item.BY = 1000;
  item.Model = 3;
  item.Color = 0x00C000;
  Image img(60, 60, kBackground);
  DrawItem(img, w, SquareView(60, 100), item);
  EXPECT_EQ(GetPixel(img, 10, 10), 0x00C000u);
  EXPECT_EQ(GetPixel(img, 50, 10), 0x00C000u);
}

}  // namespace
}  // namespace velmora
