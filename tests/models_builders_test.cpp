/*
 * Checks the built-in models from their bytes up to their pixels. The code builders are compared
 * with hex strings first, then the programs that CreateBuiltinModels stores in a World, and then
 * DrawModel runs those programs at chosen lengths on screen while the tests look for the colours
 * that mark each level of detail. The model tests share a fixture that fills a new World from seed
 * 42 each time, so the random forest is repeatable. The last test places the built-in items and
 * checks their slots, positions and colours.
 */
#include <gtest/gtest.h>

#include <string>

#include "models/builders.h"
#include "models/model_code.h"
#include "render_fixture.h"
#include "world/builtin_world.h"
#include "world/log.h"

namespace velmora {
namespace {

using test::CountColor;
using test::kBackground;
using test::SquareView;

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a byte such as 0xC8 could be negative as a plain char and would then index
  // outside the digits.
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(Builders, ByteEncoding) {
  // Coordinates are stored plus 128, so -128 becomes 00 and 127 becomes FF; a radius is stored
  // without the shift, and 300 (0x12C) keeps its low byte 2C. Colours go high byte first. A box is
  // four lines running round its corners, a filled box two triangles that share a diagonal. Spaces
  // in the hex are for reading and are dropped before comparing.
  struct Case {
    std::string code, hex;
  } cases[] = {
      {CodeFine(), "76"},
      {CodeCut(255), "5AFF"},
      {CodeCoarse(80), "7A50"},
      {CodeColor(0x8040), "4F008040"},
      {CodeLine(0, -128, 0, 127), "4C800080FF"},
      {CodeLine(0, 200, 0, 0), "4C80488080"},  // 328: low 8 bits
      {CodeTriangle(-1, 1, 2, -2, 3, -3), "547F81827E837D"},
      {CodeCircle(-10, 20, 200), "4376 94C8"},
      {CodeDisc(0, 0, 300), "44808 02C"},
      {CodeBox(-1, -2, 3, 4), "4C7F7E7F84" "4C7F848384" "4C8384837E" "4C837E7F7E"},
      {CodeFilledBox(-1, -2, 3, 4), "547F7E837E7F84" "547F84837E8384"},
  };
  for (Case& c : cases) {
    std::string want;
    for (char ch : c.hex)
      if (ch != ' ') want += ch;
    EXPECT_EQ(Hex(c.code), want);
  }
}

TEST(Builders, ZeroBytesStayInTheProgram) {
  // Two of the three colour bytes are zero, so building the code through a C string would cut it
  // off after the opcode.
  const std::string c = CodeColor(0x000001);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[1], '\0');
  EXPECT_EQ(c[2], '\0');
}

struct BuiltinModels : ::testing::Test {
  World w;
  Random rng{42};
  void SetUp() override { CreateBuiltinModels(w, rng); }
};

TEST_F(BuiltinModels, SlotsNamesAndSizes) {
  struct Case {
    int slot;
    const char* name;
    size_t size;
  } cases[] = {{1, "House", 72},     {2, "Rail Station", 80}, {3, "Forest", 88},
               {4, "Red Train", 115}, {5, "Blue Train", 127}, {6, "Brown Car", 85}};
  for (const Case& c : cases) {
    ASSERT_TRUE(w.Models[c.slot]) << c.slot;
    EXPECT_EQ(w.Models[c.slot]->Name, c.name);
    EXPECT_EQ(w.Models[c.slot]->Code.size(), c.size) << c.name;
  }
  EXPECT_FALSE(w.Models[7]);
}

TEST_F(BuiltinModels, HouseIsExactlyItsSeventyTwoBytes) {
  // Read as instructions: z 255, a colour and the axis line; Z 255, a colour and two triangles for
  // the body; Z 80, colour 000001 and the outline; Z 10, a colour and a disc. These guards set the
  // lengths tested in HouseLevelsOfDetail.
  std::string want =
      "7AFF 4F80 0000 4C80 0380 FD5A FF4F 8015 1554 4E03 B203 4EFD 544E FDB2 03B2 FD5A 504F 0000 "
      "014C 4E03 801C 4C80 1CB2 034C 4EFD 80E4 4C80 E4B2 FD4C 801C 80E4 5A0A 4F80 8000 4499 800A";
  std::erase(want, ' ');
  EXPECT_EQ(Hex(w.Models[1]->Code), want);
}

TEST_F(BuiltinModels, VehiclesBeginWithUnitTen) {
  // The third byte is the argument of z: 0xC8 is 200, which puts the end of the coarse section at
  // 1000 / 200 = 5 pixels.
  for (int slot : {4, 5, 6}) EXPECT_EQ(w.Models[slot]->Code.substr(0, 3), "vz\xC8") << slot;
}

TEST_F(BuiltinModels, ForestDiscsAreRandomWithinTheirRanges) {
  const std::string& code = w.Models[3]->Code;
  EXPECT_EQ(Hex(code.substr(0, 4)), "4F008040");
  EXPECT_EQ(Hex(code.substr(44, 4)), "4F00A030");
  // The 88 bytes are two groups of 44, a 4-byte colour followed by ten 4-byte discs, so the discs
  // start at 4 and 48.
  for (size_t at : {size_t{4}, size_t{48}}) {
    for (size_t i = at; i < at + 40; i += 4) {
      ASSERT_EQ(code[i], 'D');
      // Undoes the shift by 128 of the two coordinates; the radius below has none.
      const int p = static_cast<unsigned char>(code[i + 1]) - 128;
      const int q = static_cast<unsigned char>(code[i + 2]) - 128;
      const int r = static_cast<unsigned char>(code[i + 3]);
      EXPECT_TRUE(p >= -105 && p <= 105) << p;
      EXPECT_TRUE(q >= -100 && q <= 100) << q;
      EXPECT_TRUE(r >= 5 && r <= 15) << r;
    }
  }
  // The same seed gives the same forest; another seed another one.
  World same, other;
  // Seed 42 is the fixture's own, so this world must repeat the forest already read into code.
  Random a{42}, b{43};
  CreateBuiltinModels(same, a);
  CreateBuiltinModels(other, b);
  EXPECT_EQ(same.Models[3]->Code, code);
  EXPECT_NE(other.Models[3]->Code, code);
}

// Colours present after drawing `model` `pixels` long on screen at Scale 100.
struct Drawn {
  Image img{200, 200, kBackground};
  bool Has(uint32_t c) const { return CountColor(img, c) > 0; }
};

Drawn DrawAt(const World& w, int model, double pixels, uint32_t color) {
  Drawn d;
  const View v = SquareView(200, 100);
  // One pixel is 100 world units at this scale: 12.5 pixels become 1250 units, and the model
  // starts at pixel (50, 100).
  const auto len = static_cast<int32_t>(pixels * 100);
  DrawModel(d.img, w, v, 5000, 10000, 5000 + len, 10000, model, color);
  return d;
}

TEST_F(BuiltinModels, HouseLevelsOfDetail) {
  constexpr uint32_t kItem = 0xC00000;
  // A guard is compared with 1000 / pixels. At 12.4 pixels that is 80.6, above 80, so the program
  // ends before the outline; at 12.5 it is exactly 80 and the outline is drawn. The disc behind Z
  // 10 likewise needs 100 pixels. The outline shows in kItem because colour 000001 stands for the
  // caller's colour.
  struct Case {
    double pixels;
    bool axis, body, lines, disc;
  } cases[] = {
      {3, true, false, false, false},   {10, false, true, false, false}, {12.4, false, true, false, false},
      {12.5, false, true, true, false}, {99, false, true, true, false},   {100, false, true, true, true},
  };
  for (const Case& c : cases) {
    const Drawn d = DrawAt(w, 1, c.pixels, kItem);
    EXPECT_EQ(d.Has(0x800000), c.axis) << c.pixels;
    EXPECT_EQ(d.Has(0x801515), c.body) << c.pixels;
    EXPECT_EQ(d.Has(kItem), c.lines) << c.pixels;
    EXPECT_EQ(d.Has(0x808000), c.disc) << c.pixels;
  }
}

TEST_F(BuiltinModels, LocomotiveLevelsOfDetail) {
  constexpr uint32_t kState = 0xC0C0FF;
  struct Case {
    int model;
    double pixels;
    // The coarse section ends at 5 pixels, so 4 must lack the body and 7 must have it; 24 and 25
    // lie on either side of the step that adds the wheels.
    bool body, detail, wheels;
  } cases[] = {
      {4, 4, false, false, false}, {4, 7, true, false, false}, {4, 24, true, true, false},
      {4, 25, true, true, true},   {5, 4, false, false, false}, {5, 25, true, true, true},
  };
  for (const Case& c : cases) {
    const Drawn d = DrawAt(w, c.model, c.pixels, kState);
    const uint32_t body = c.model == 4 ? 0x802020 : 0x4040E0;
    EXPECT_TRUE(d.Has(kState)) << c.model << " at " << c.pixels;  // cross, disc or cab
    EXPECT_EQ(d.Has(body), c.body) << c.model << " at " << c.pixels;
    EXPECT_EQ(d.Has(0x202060), c.detail) << c.model << " at " << c.pixels;
    EXPECT_EQ(d.Has(0x303030), c.wheels) << c.model << " at " << c.pixels;
  }
}

TEST_F(BuiltinModels, CarIgnoresTheCallersColour) {
  const Drawn small = DrawAt(w, 6, 4, 0xABCDEF);
  EXPECT_TRUE(small.Has(0x808040));
  const Drawn big = DrawAt(w, 6, 30, 0xABCDEF);
  EXPECT_FALSE(big.Has(0xABCDEF));
  EXPECT_TRUE(big.Has(0x202020));
  EXPECT_TRUE(big.Has(0x303030));
}

TEST(BuiltinItems, FourteenItemsAroundTheBasePoint) {
  World w;
  Random rng{1};
  CreateBuiltinModels(w, rng);
  PlaceBuiltinItems(w, Log());
  // Stops at an empty slot, since the items are dereferenced below.
  for (int i = 1; i <= 14; ++i) ASSERT_TRUE(w.Items[i]) << i;
  EXPECT_FALSE(w.Items[15]);
  const Item& first = *w.Items[1];
  EXPECT_EQ(first.AX, kBaseX + 120000);
  EXPECT_EQ(first.BY, kBaseY + 100000);
  EXPECT_EQ(first.Model, 1);
  EXPECT_EQ(first.Color, 0xC00000);
  EXPECT_EQ(first.ScaleType, 4);
  const Item& station = *w.Items[6];
  EXPECT_EQ(station.Model, 2);
  EXPECT_EQ(station.BX, kBaseX + 1630000);
  const Item& forest = *w.Items[14];
  EXPECT_EQ(forest.Model, 3);
  EXPECT_EQ(forest.Color, 0);
  EXPECT_EQ(forest.AY, kBaseY + 800000);
  EXPECT_EQ(forest.BY, kBaseY + 1050000);
}

}  // namespace
}  // namespace velmora
