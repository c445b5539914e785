// Track language, BuildTrack, segment geometry and the built-in tracks.
#include <gtest/gtest.h>

#include <cmath>

#include "world/builtin_world.h"
#include "world/geometry.h"
#include "world/track_language.h"
#include "world_test_util.h"

namespace velmora {
namespace {

using test::CountSegments;
using test::SegAt;
using test::Symbols;
using test::WorldFixture;

// Builds tracks from short description strings and compares the outcome with numbers worked out by
// hand. The tests follow the path of the data: the text is expanded, its symbols become linked
// segments with signals, and geometry turns those into coordinates, lengths and distances; the ten
// built-in tracks come last as whole examples. Angles count 512 to the full circle, with 0
// pointing east and 128 south, where Y grows. A plain straight segment is 25000 long.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A count n stands for n copies in all, so "fff*10" keeps two and turns the third into ten, 12
// together. Counts 0, 1 and 100 leave the single symbol, as does one too large for an integer,
// while 99 still repeats. A digit right after the letter is part of what is repeated, as in R3*18.
TEST(ExpandDescription, Cases) {
  struct Case {
    const char* In;
    std::string Out;
  } cases[] = {
      {"R3*18", Repeat("R3", 18)},
      {"RRR5RRR", "RRR5RRR"},
      {"f*0", "f"},
      {"f*1", "f"},
      {"f*100", "f"},
      {"f*99", Repeat("f", 99)},
      {"f*2", "ff"},
      {"fff*10", Repeat("f", 12)},
      {"l1*3 f", "l1l1l1f"},
      {"f(slow,) *3", "f(slow,)ff"},      // repeats the symbol, not the group
      {"f( a b ,x y)", "f( a b ,x y)"},   // spaces inside a group are kept
      {"f(abc", "f(abc"},                 // an open group runs to the end
      {"   \t ", ""},
      {"x?f#", "f"},                      // unknown characters are skipped
      {"*3f", "f"},                       // nothing to repeat yet
      {"f*", "f"},
      {"f*x3", "f"},
      {"f12", "f1"},                      // one digit belongs to the symbol
      {"f*99999999999999999999", "f"},    // a huge count adds nothing
      {"L*16c", Repeat("L", 16) + "c"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandDescription(c.In), c.Out) << c.In;
}

TEST(BuildTrack, SegmentsSymbolsAndIndices) {
  auto t = BuildTrack(Log(), "T", "f L*2 s4 R3", 0, 0, 0, 0);
  EXPECT_EQ(Symbols(*t), "f L L s4 R3 ");
  EXPECT_EQ(t->Desc, "fLLs4R3");
  // Index counts from 1, while the offsets given to SegAt count from 0.
  int index = 1;
  for (TrackSegment* s = t->First; s; s = s->BuildNext) {
    EXPECT_EQ(s->Index, index++);
    EXPECT_EQ(s->Track, t.get());
    // Next and BuildNext agree up to the null at the end because the description has no "c" and no
    // turnout has been placed.
    EXPECT_EQ(s->Next, s->BuildNext);
  }
  EXPECT_EQ(t->First->Prev, nullptr);
  EXPECT_EQ(t->Last->Next, nullptr);
  EXPECT_EQ(t->Segments.size(), 5u);
}

TEST(BuildTrack, StationsGetStopOnlyWhenBare) {
  auto t = BuildTrack(Log(), "T", "fsfc", 0, 0, 0, 0);
  // The "c" joins the ends and makes no segment of its own, so four characters give three
  // segments.
  ASSERT_EQ(CountSegments(*t), 3);
  TrackSegment* s = SegAt(*t, 1);
  EXPECT_EQ(s->SigF, "stop");
  EXPECT_EQ(s->SigR, "stop");
  EXPECT_EQ(t->Last->Next, t->First);
  EXPECT_EQ(t->First->Prev, t->Last);
  auto t4 = BuildTrack(Log(), "T", "s4", 0, 0, 0, 0);
  EXPECT_EQ(t4->First->SigF, "");
  EXPECT_EQ(t4->First->SigR, "");
}

// Text before the comma becomes SigF of the segment just built and text after it SigR. Since
// "f(slow,)*3" expands to "f(slow,)ff", the first of the three segments has the signal and the
// second has none.
TEST(BuildTrack, SignalGroups) {
  struct Case {
    const char* Desc;
    int Segments;
    int Offset;  // segment checked
    const char* SigF;
    const char* SigR;
  } cases[] = {
      {"f(slow,)", 1, 0, "slow", ""},
      {"f L(,slow)", 2, 1, "", "slow"},
      {"f(speed:150,)f", 2, 0, "speed:150", ""},
      {"f(slow,)*3", 3, 0, "slow", ""},
      {"f(slow,)*3", 3, 1, "", ""},
      {"f(a b,c d)", 1, 0, "a b", "c d"},
      {"(x,y)f", 1, 0, "", ""},                // nothing to attach to
      {"f(slow)f(x,y)", 1, 0, "slow)f(x", "y"},  // no comma: runs to the next one
      {"f(ab,cd", 1, 0, "ab", "c"},            // the last character is never taken
  };
  for (const Case& c : cases) {
    auto t = BuildTrack(Log(), "T", c.Desc, 0, 0, 0, 0);
    // Must stop the test on a mismatch: SegAt returns null past the end and the next lines
    // dereference it.
    ASSERT_EQ(CountSegments(*t), c.Segments) << c.Desc;
    EXPECT_EQ(SegAt(*t, c.Offset)->SigF, c.SigF) << c.Desc;
    EXPECT_EQ(SegAt(*t, c.Offset)->SigR, c.SigR) << c.Desc;
  }
}

TEST(BuildTrack, WritesLogLinesInOrder) {
  WorldFixture f;
  BuildTrack(f.log, "Loop", "f(slow,) s c", 0, 0, 0, 0);
  // The bare "s" gets its stop signals without a log line; the signal lines here come from the
  // group alone.
  EXPECT_EQ(f.Lines(), (std::vector<std::string>{
                           "BuildTrack TrkName=Loop", "Create New Track(Loop)", "  ok",
                           "  BuildTrack - Signal", "BuildTrack SigF=slow", "BuildTrack SigR=",
                           "  BuildTrack - Close", "  BuildTrack - ok"}));
}

TEST(BuildTrack, EmptyAndEndMarkerTracks) {
  auto empty = BuildTrack(Log(), "E", "   ", 7, 8, 0, -64);
  EXPECT_EQ(empty->First, nullptr);
  // Negative angles wrap into the circle: -64 + 512 = 448.
  EXPECT_EQ(empty->Angle, 448);
  EXPECT_EQ(empty->Total, 0);
  // With no segments the bounding box shrinks to the start point.
  EXPECT_EQ(empty->MinX, 7);
  EXPECT_EQ(empty->MaxY, 8);
  CloseTrack(*empty);  // nothing to join
  OpenTrack(*empty);

  auto stop = BuildTrack(Log(), "S", "e f*30 s f*10 f(crash,) e", 0, 0, 0, 0);
  // 1 + 30 + 1 + 10 + 1 + 1 = 44, which puts the segment with the crash signal at offset 42, just
  // before the final "e".
  EXPECT_EQ(CountSegments(*stop), 44);
  EXPECT_EQ(stop->First->Symbol, "e");
  EXPECT_EQ(stop->Last->Symbol, "e");
  EXPECT_EQ(stop->Last->Next, nullptr);
  EXPECT_EQ(stop->First->Prev, nullptr);
  EXPECT_EQ(stop->Last->Length, 25000);  // no Next: 25000 whatever the symbol
  EXPECT_EQ(SegAt(*stop, 42)->SigF, "crash");
}

// A digit d scales the base length by (d + 1) / 5, so 4 equals no digit: f9 is 25000 * 10 / 5 =
// 50000, and e1 is 2 / 5 of a unit, which comes out as 0. The turn ignores the digit: R3 is
// shorter than R but still turns 16. Capital letters turn 16, small ones 8, and left is negative.
TEST(Geometry, SymbolLengthAndTurn) {
  struct Case {
    const char* Symbol;
    int32_t Length, Turn;
  } cases[] = {
      {"f", 25000, 0},  {"f4", 25000, 0}, {"f0", 5000, 0},    {"f9", 50000, 0},
      {"s", 125000, 0}, {"s0", 25000, 0}, {"e", 1, 0},        {"e9", 2, 0},
      {"e1", 0, 0},     {"R3", 20000, 16}, {"L", 25000, -16}, {"l1", 10000, -8},
      {"r", 25000, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SymbolLength(c.Symbol), c.Length) << c.Symbol;
    EXPECT_EQ(SymbolTurn(c.Symbol), c.Turn) << c.Symbol;
  }
}

TEST(Geometry, PlaceSegmentMovesTheCursor) {
  auto east = CreateNewTrack(Log(), "T", 0, 0, 0, 0);
  AppendSegment(*east, "f");
  EXPECT_EQ(east->CurX, 25000);
  EXPECT_EQ(east->CurY, 0);
  auto south = CreateNewTrack(Log(), "T", 0, 0, 0, 128);
  AppendSegment(*south, "f");
  EXPECT_EQ(south->CurX, 0);
  EXPECT_EQ(south->CurY, 25000);
  AppendSegment(*south, "x");  // not a symbol: nothing
  EXPECT_EQ(CountSegments(*south), 1);
  auto left = CreateNewTrack(Log(), "T", 0, 0, 0, 0);
  AppendSegment(*left, "L");
  EXPECT_EQ(left->First->Angle, 496);  // the turn comes before the segment
  EXPECT_EQ(left->CurAngle, 496);
}

TEST(Geometry, JointAcrossTheSeamTurnsHalfRound) {
  // The f lies at 0 and the L at 496, only 16 apart across the wrap. Their plain average, 248,
  // points almost backwards, so half a circle is added.
  auto t = BuildTrack(Log(), "T", "fL", 0, 0, 0, 0);
  TrackSegment* l = t->Last;
  ASSERT_EQ(l->Angle, 496);
  // m = round(496 / 2 + 256) = 504, not 248.
  EXPECT_EQ(l->RailSin, static_cast<int>(std::nearbyint(std::sin(504 / 256.0 * M_PI) * 1000)));
  // 504 is 8 short of a full circle, a slight left turn, hence a small negative sine and a cosine
  // near 1.
  EXPECT_EQ(l->RailSin, -98);
  EXPECT_EQ(l->RailCos, 995);
  auto straight = BuildTrack(Log(), "T", "ff", 0, 0, 0, 0);
  EXPECT_EQ(straight->Last->RailSin, 0);
  EXPECT_EQ(straight->Last->RailCos, 1000);
}

TEST(Geometry, DistanceTotalAndBoundingBox) {
  auto t = BuildTrack(Log(), "T", "f f0 f9 R*8", 100, 200, 0, 0);
  // The sum starts at the second segment: Distance includes a segment's own length but leaves out
  // that of the first, and Total follows the same count.
  int64_t sum = 0;
  for (TrackSegment* s = t->First->BuildNext; s; s = s->BuildNext) {
    sum += s->Length;
    EXPECT_EQ(s->Distance, sum);
  }
  EXPECT_EQ(t->First->Distance, 0);
  EXPECT_EQ(t->Total, sum);
  EXPECT_EQ(SegAt(*t, 1)->Length, 5000);   // f0 to the start of f9
  EXPECT_EQ(SegAt(*t, 2)->Length, 50000);  // f9 to the start of the first R
  EXPECT_EQ(t->MinX, 100);
  EXPECT_EQ(t->MinY, 200);
  EXPECT_EQ(t->MaxX, t->Last->X);  // quarter circle to the south: the last start is farthest
  EXPECT_EQ(t->MaxY, t->Last->Y);
  EXPECT_GT(t->MaxY, 200);
}

TEST(Geometry, RebuildFollowsStartPointAndAngle) {
  auto t = BuildTrack(Log(), "T", "f R f", 0, 0, 0, 0);
  const int32_t total = t->Total;
  t->X = 1000;
  t->Angle = 128;
  RebuildTrack(*t);
  EXPECT_EQ(t->First->X, 1000);
  EXPECT_EQ(t->First->Angle, 128);
  EXPECT_EQ(SegAt(*t, 1)->X, 1000);
  EXPECT_EQ(SegAt(*t, 1)->Y, 25000);
  // Turning and moving the whole track leaves its length alone.
  EXPECT_EQ(t->Total, total);
  auto one = BuildTrack(Log(), "T", "s", 0, 0, 0, 0);
  // Without a Next the length falls back to 25000, not the 125000 of the symbol, and Total is 0
  // because the first segment is not counted.
  EXPECT_EQ(one->First->Length, 25000);
  EXPECT_EQ(one->Total, 0);
}

TEST(Geometry, FarCoordinatesDoNotOverflow) {
  // The start lies 3647 below the int32 limit, so the first 25000 step east would already pass it
  // by 21353.
  auto t = BuildTrack(Log(), "T", "f*4 c", 2147480000, -2147480000, 0, 0);
  EXPECT_EQ(t->Last->X, 2147483647);  // saturated at the edge of the world
  EXPECT_GE(t->Total, 0);
}

TEST(BuiltinTracks, CountsAndClosure) {
  WorldFixture f;
  BuildBuiltinTracks(f.w, f.log);
  const int counts[] = {48, 76, 72, 64, 157, 170, 42, 230, 44, 40};
  for (int i = 1; i <= 10; ++i) {
    ASSERT_TRUE(f.w.Tracks[i]) << i;
    const Track& t = *f.w.Tracks[i];
    // The count follows BuildNext, which ends at Last; following Next would go round a closed
    // track without end.
    EXPECT_EQ(CountSegments(t), counts[i - 1]) << t.Name;
    const bool closed = t.Last->Next == t.First;
    EXPECT_EQ(closed, i <= 8) << t.Name;
  }
  EXPECT_EQ(f.w.Tracks[4]->Angle, 448);
  EXPECT_EQ(f.w.Tracks[1]->Name, "Westlands");
  EXPECT_EQ(f.w.Tracks[10]->Name, "Stop 2");
  EXPECT_FALSE(f.w.Tracks[11]);
}

TEST(BuiltinTracks, WestlandsClosesExactlyAndEast8DoesNot) {
  WorldFixture f;
  BuildBuiltinTracks(f.w, f.log);
  const Track& west = *f.w.Tracks[1];
  EXPECT_EQ(west.CurX, west.X);
  EXPECT_EQ(west.CurY, west.Y);
  for (const TrackSegment* s = west.First; s; s = s->BuildNext) EXPECT_EQ(s->Length, 25000);
  // 48 segments of 25000, less the first: 47 * 25000 = 1175000.
  EXPECT_EQ(west.Total, 1175000);
  const Track& east = *f.w.Tracks[4];
  // Length runs to the start of the next segment, so the last one takes up the gap that closing
  // leaves.
  EXPECT_NEAR(east.Last->Length, 25800, 100);
  EXPECT_NE(east.CurX, east.X);
}

TEST(BuiltinTracks, BigWesternRepetitionAndSignals) {
  WorldFixture f;
  BuildBuiltinTracks(f.w, f.log);
  const Track& big = *f.w.Tracks[5];
  // "fffff(slow,)": the fifth segment carries the forward slow signal.
  EXPECT_EQ(SegAt(big, 4)->SigF, "slow");
  EXPECT_EQ(SegAt(big, 3)->SigF, "");
  int stations = 0;
  for (const TrackSegment* s = big.First; s; s = s->BuildNext)
    if (s->Symbol == "s") ++stations;
  EXPECT_EQ(stations, 3);
}

}  // namespace
}  // namespace velmora
