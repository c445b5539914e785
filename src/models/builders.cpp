// Byte-code builders and the built-in models and items.
//
// Builders take signed local coordinates (-128..127: across, along) and keep the low
// 8 bits of every value they write; coordinates are stored as value + 128.
#include "models/builders.h"

#include <initializer_list>

#include "world/builtin_world.h"
#include "world/editing.h"
#include "world/numeric.h"

namespace velmora {

namespace {

// One instruction is the op byte followed by one byte per argument, low 8 bits only: -1 is stored
// as 255 and 256 as 0. An argument byte may be 0, so the code has to be handled by its length and
// not as a C string.
std::string Op(char op, std::initializer_list<int> args) {
  std::string s(1, op);
  for (const int a : args) s += static_cast<char>(static_cast<unsigned>(a) & 255);
  return s;
}

}  // namespace

std::string CodeFine() { return "v"; }
std::string CodeCut(int t) { return Op('Z', {t}); }
std::string CodeCoarse(int t) { return Op('z', {t}); }
// The bytes go out red, green, blue: 0x801515 is stored as 128, 21, 21.
std::string CodeColor(uint32_t c) {
  return Op('O', {static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255), static_cast<int>(c & 255)});
}
// Adding 128 moves -128..127 to 0..255, so -125 is stored as 3. A coordinate of 128 would wrap to
// 0, the opposite edge.
std::string CodeLine(int p1, int q1, int p2, int q2) {
  return Op('L', {p1 + 128, q1 + 128, p2 + 128, q2 + 128});
}
std::string CodeTriangle(int p1, int q1, int p2, int q2, int p3, int q3) {
  return Op('T', {p1 + 128, q1 + 128, p2 + 128, q2 + 128, p3 + 128, q3 + 128});
}
// The radius is stored without the 128 offset, so it ranges over 0..255.
std::string CodeCircle(int p, int q, int r) { return Op('C', {p + 128, q + 128, r}); }
std::string CodeDisc(int p, int q, int r) { return Op('D', {p + 128, q + 128, r}); }

// Four lines run round the corners, each starting where the last ended; at 5 bytes a line the box
// takes 20.
std::string CodeBox(int p1, int q1, int p2, int q2) {
  return CodeLine(p1, q1, p1, q2) + CodeLine(p1, q2, p2, q2) + CodeLine(p2, q2, p2, q1) +
         CodeLine(p2, q1, p1, q1);
}

// The two triangles share the diagonal from (p2,q1) to (p1,q2) and together cover the rectangle in
// 14 bytes.
std::string CodeFilledBox(int p1, int q1, int p2, int q2) {
  return CodeTriangle(p1, q1, p2, q1, p1, q2) + CodeTriangle(p1, q2, p2, q1, p2, q2);
}

namespace {

constexpr uint32_t kCaller = 0x000001;  // the caller's colour

// The roof is five lines in the caller's colour: one from each corner (±50, ±125) to the nearer
// ridge end (0, ±100), and the ridge itself. Changing the box means moving these ends with it.
std::string HouseCode() {
  return CodeCoarse(255) + CodeColor(0x800000) + CodeLine(0, -125, 0, 125) + CodeCut(255) +
         CodeColor(0x801515) + CodeFilledBox(-50, -125, 50, 125) + CodeCut(80) + CodeColor(kCaller) +
         CodeLine(-50, -125, 0, -100) + CodeLine(0, -100, 50, -125) + CodeLine(-50, 125, 0, 100) +
         CodeLine(0, 100, 50, 125) + CodeLine(0, -100, 0, 100) + CodeCut(10) + CodeColor(0x808000) +
         CodeDisc(25, 0, 10);
}

// The same roof pattern as the house, on the inner box of ±20 by ±50 with ridge ends at ±40; the
// outer box of ±50 by ±125 lies under it and is written first.
std::string RailStationCode() {
  return CodeCoarse(255) + CodeColor(0x800000) + CodeLine(0, -50, 0, 50) + CodeCut(255) +
         CodeColor(0x404030) + CodeFilledBox(-50, -125, 50, 125) + CodeColor(0x801515) +
         CodeFilledBox(-20, -50, 20, 50) + CodeCut(80) + CodeColor(kCaller) + CodeLine(-20, -50, 0, -40) +
         CodeLine(0, -40, 20, -50) + CodeLine(-20, 50, 0, 40) + CodeLine(0, 40, 20, 50) +
         CodeLine(0, -40, 0, 40);
}

// Ten discs of random size and place; each draws r, then q, then p.
std::string ForestDiscs(Random& rng) {
  std::string s;
  for (int i = 0; i < 10; ++i) {
    // Separate statements fix the order of the draws; as arguments of one CodeDisc call they could
    // be evaluated in any order, and the same seed could give another forest. A Uniform of 0.5
    // gives r = 10, q = 0 and p = 0.
    const int r = RoundHalfEven(5 + 10 * rng.Uniform());
    const int q = RoundHalfEven(25 + 200 * rng.Uniform() - 125);
    const int p = RoundHalfEven(20 + 210 * rng.Uniform() - 125);
    s += CodeDisc(p, q, r);
  }
  return s;
}

// Each colour has its own statement, so the first ten discs take their random numbers before the
// second ten: 60 Uniform calls in all.
std::string ForestCode(Random& rng) {
  std::string s = CodeColor(0x008040) + ForestDiscs(rng);
  s += CodeColor(0x00A030) + ForestDiscs(rng);
  return s;
}

// The start shared by all vehicles: unit 10 and the cross drawn below 5 pixels.
std::string VehicleCross(uint32_t colour) {
  return CodeFine() + CodeCoarse(200) + CodeColor(colour) + CodeLine(-20, -70, 20, 70) +
         CodeLine(20, -70, -20, 70) + CodeCut(200);
}

// Mirrors one disc of radius 3 to both sides and both ends. A q of 73 is stored as 55 and 201.
std::string WheelDiscs(int q) {
  return CodeDisc(-15, -q, 3) + CodeDisc(15, -q, 3) + CodeDisc(-15, q, 3) + CodeDisc(15, q, 3);
}

// The body reaches ±65 along, and the wheels at ±68 are centred just past its ends.
std::string RedTrainCode() {
  return VehicleCross(kCaller) + CodeColor(0x802020) + CodeFilledBox(-20, -65, 20, 65) + CodeCoarse(100) +
         CodeColor(kCaller) + CodeDisc(0, 0, 30) + CodeCut(100) + CodeColor(kCaller) +
         CodeFilledBox(-18, -10, 18, 30) + CodeColor(0x202060) + CodeLine(-15, -55, -15, -15) +
         CodeLine(15, -55, 15, -15) + CodeLine(-15, 35, -15, 55) + CodeLine(15, 35, 15, 55) + CodeCut(60) +
         CodeCut(40) + CodeColor(0x303030) + WheelDiscs(68);
}

// The body ends at ±68, and the two triangles carry it on to points at ±73, level with the wheel
// centres.
std::string BlueTrainCode() {
  return VehicleCross(kCaller) + CodeColor(0x4040E0) + CodeFilledBox(-20, -68, 20, 68) + CodeCoarse(100) +
         CodeColor(kCaller) + CodeDisc(0, 0, 30) + CodeCut(100) + CodeColor(kCaller) + CodeDisc(0, 0, 15) +
         CodeColor(0x2020E0) + CodeLine(-20, -50, 0, -55) + CodeLine(0, -55, 20, -50) +
         CodeColor(0x202060) + CodeLine(-15, -40, -15, 40) + CodeLine(15, -40, 15, 40) + CodeCut(60) +
         CodeColor(0x4040E0) + CodeTriangle(-20, -68, 20, -68, 0, -73) +
         CodeTriangle(-20, 68, 20, 68, 0, 73) + CodeCut(40) + CodeColor(0x303030) + WheelDiscs(73);
}

// The cross uses the body's own colour where the two trains pass kCaller, so nothing in this model
// follows the caller's colour.
std::string BrownCarCode() {
  return VehicleCross(0x808040) + CodeColor(0x808040) + CodeFilledBox(-20, -70, 20, 70) + CodeCut(100) +
         CodeColor(0x202020) + CodeBox(-15, -50, 15, 50) + CodeCut(40) + CodeColor(0x303030) +
         WheelDiscs(73);
}

// Replaces whatever the slot held, so a Model pointer taken from it earlier should not be kept
// across this call.
void SetModel(World& w, int slot, const std::string& name, std::string code) {
  auto m = std::make_unique<Model>();
  m->Name = name;
  m->Code = std::move(code);
  w.Models[slot] = std::move(m);
}

}  // namespace

// Only the forest draws from rng; the other five models come out the same each time. Slots 1, 2
// and 3 are the model numbers PlaceBuiltinItems uses, so the two must be changed together.
void CreateBuiltinModels(World& w, Random& rng) {
  SetModel(w, 3, "Forest", ForestCode(rng));
  SetModel(w, 1, "House", HouseCode());
  SetModel(w, 2, "Rail Station", RailStationCode());
  SetModel(w, 4, "Red Train", RedTrainCode());
  SetModel(w, 5, "Blue Train", BlueTrainCode());
  SetModel(w, 6, "Brown Car", BrownCarCode());
}

void PlaceBuiltinItems(World& w, const Log& log) {
  struct Placed {
    int32_t model;
    int32_t color;
    int32_t ax, ay, bx, by;  // offsets from the base point
  };
  // The forests pass colour 0, which has no effect on their discs because ForestCode sets both of
  // its colours itself and never kCaller.
  static constexpr Placed kItems[14] = {
      {1, 0xC00000, 120000, 120000, 140000, 100000},   {1, 0xC00000, 280000, 280000, 300000, 300000},
      {1, 0xC00000, 380000, 280000, 400000, 300000},   {2, 0xC00000, 300000, 130000, 375000, 130000},
      {2, 0xC00000, 1000000, 200000, 1075000, 200000}, {2, 0xC00000, 1580000, 280000, 1630000, 230000},
      {2, 0xC00000, 660000, 720000, 735000, 720000},   {2, 0xC00000, 790000, 420000, 865000, 420000},
      {3, 0, 700000, 150000, 700000, 350000},          {3, 0, 1400000, 250000, 1400000, 400000},
      {3, 0, 200000, 400000, 200000, 600000},          {3, 0, 650000, 450000, 650000, 650000},
      {3, 0, 1700000, 600000, 1700000, 800000},        {3, 0, 800000, 800000, 800000, 1050000},
  };
  for (int i = 0; i < 14; ++i) {
    const Placed& p = kItems[i];
    // The items take slots 1 to 14 in table order, since slots count from 1. Both ends are shifted
    // by the same base point, so moving the base keeps each item's size and direction.
    CreateItem(w, log, i + 1, kBaseX + p.ax, kBaseY + p.ay, kBaseX + p.bx, kBaseY + p.by, p.model, p.color, 4);
  }
}

}  // namespace velmora
