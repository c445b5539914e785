// Turnouts: adding, placing, switching, removing, the parallel test and the built-in set.
#include <gtest/gtest.h>

#include <cmath>

#include "world/builtin_world.h"
#include "world/geometry.h"
#include "world/turnouts.h"
#include "world_test_util.h"

namespace velmora {
namespace {

using test::SegAt;
using test::WorldFixture;

// Two parallel straight tracks 5000 apart, running east.
struct Parallel : WorldFixture, ::testing::Test {
  // The tracks are built after the base class has made w, and both references stay good only while
  // slots 1 and 2 keep these tracks. Closing with "c" gives even the last segment a Next, which
  // AddTurnout insists on.
  Track& a = AddTrack(1, "f*6 c", 0, 0, 0, "North");
  Track& b = AddTrack(2, "f*6 c", 0, 5000, 0, "South");
};

// The values that switching may rewrite in a segment. The defaulted comparison takes pointers by
// address, so equal means linked to the very same segments.
struct Links {
  TrackSegment *Next, *Prev;
  int32_t Length, RailSin, RailCos;
  bool operator==(const Links&) const = default;
};
Links Snap(const TrackSegment* s) { return {s->Next, s->Prev, s->Length, s->RailSin, s->RailCos}; }

TEST_F(Parallel, AddTurnoutLinksStraightAndLogs) {
  TrackSegment* segA = SegAt(a, 2);
  TrackSegment* segB = SegAt(b, 2);
  auto t = AddTurnout(log, *segA, *segB);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->State, 1);
  EXPECT_EQ(t->NextA, SegAt(a, 3));
  EXPECT_EQ(t->NextB, SegAt(b, 3));
  // The marker sits midway between the two start points, (50000, 0) and (50000, 5000).
  EXPECT_EQ(t->X, 50000);
  EXPECT_EQ(t->Y, 2500);
  EXPECT_EQ(segA->Turnout, t.get());
  EXPECT_EQ(segB->Turnout, t.get());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Add Turnout(North, South)", "  ok"}));
  // A second turnout on a taken segment: none, nothing logged or changed.
  EXPECT_FALSE(AddTurnout(log, *segA, *SegAt(b, 4)));
  EXPECT_EQ(SegAt(b, 4)->Turnout, nullptr);
  EXPECT_EQ(Lines().size(), 2u);
}

// The cases together rule out other roundings: always up would turn 25000.5 into 25001, and
// cutting off would turn 50001.5 into 50001.
TEST_F(Parallel, MarkerRoundsHalfToEven) {
  SegAt(b, 1)->X = 25001;  // midpoint 25000.5 -> 25000
  SegAt(b, 2)->X = 50003;  // midpoint 50001.5 -> 50002
  SegAt(b, 2)->Y = 5001;   // 2500.5 -> 2500
  EXPECT_EQ(AddTurnout(Log(), *SegAt(a, 1), *SegAt(b, 1))->X, 25000);
  auto t = AddTurnout(Log(), *SegAt(a, 2), *SegAt(b, 2));
  EXPECT_EQ(t->X, 50002);
  EXPECT_EQ(t->Y, 2500);
}

TEST_F(Parallel, SegmentWithoutNextIsRefused) {
  // Only track a is opened. One side without a successor is enough to refuse, and the other
  // segment must then stay free as well.
  OpenTrack(a);
  EXPECT_FALSE(AddTurnout(log, *a.Last, *SegAt(b, 5)));
  EXPECT_EQ(a.Last->Turnout, nullptr);
  EXPECT_EQ(SegAt(b, 5)->Turnout, nullptr);
  EXPECT_EQ(Lines().back(), "  -Error, segment has no successor");
}

TEST_F(Parallel, SwitchCrossesAndSwitchingTwiceRestores) {
  TrackSegment* segA = SegAt(a, 2);
  TrackSegment* segB = SegAt(b, 2);
  TrackSegment* nextA = SegAt(a, 3);
  TrackSegment* nextB = SegAt(b, 3);
  const int slot = PlaceTurnout(w, log, a, 2, b, 2);
  ASSERT_EQ(slot, 1);
  Turnout& t = *w.Turnouts[1];
  // The successors are recorded too, since switching also rewrites their Prev.
  const Links before[] = {Snap(segA), Snap(segB), Snap(nextA), Snap(nextB)};
  SwitchTurnout(t);
  EXPECT_EQ(t.State, 2);
  EXPECT_EQ(segA->Next, nextB);
  EXPECT_EQ(nextB->Prev, segA);
  EXPECT_EQ(segB->Next, nextA);
  EXPECT_EQ(nextA->Prev, segB);
  // segA now runs from (50000, 0) to (75000, 5000), about 25495 instead of 25000.
  EXPECT_EQ(segA->Length, std::lround(std::hypot(25000.0, 5000.0)));
  SwitchTurnout(t);
  EXPECT_EQ(t.State, 1);
  const Links after[] = {Snap(segA), Snap(segB), Snap(nextA), Snap(nextB)};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(before[i] == after[i]) << i;
}

TEST_F(Parallel, RemoveTurnoutRestoresStraightLinks) {
  PlaceTurnout(w, log, a, 2, b, 2);
  // Switched first, so that the removal has crossed links to undo; on a straight turnout the link
  // checks below would prove nothing.
  SwitchTurnout(*w.Turnouts[1]);
  RemoveTurnout(w, log, 1);
  EXPECT_FALSE(w.Turnouts[1]);
  EXPECT_EQ(SegAt(a, 2)->Next, SegAt(a, 3));
  EXPECT_EQ(SegAt(a, 3)->Prev, SegAt(a, 2));
  EXPECT_EQ(SegAt(b, 2)->Next, SegAt(b, 3));
  EXPECT_EQ(SegAt(b, 3)->Prev, SegAt(b, 2));
  // Shows that the length is worked out again as well, not just the pointers.
  EXPECT_EQ(SegAt(a, 2)->Length, 25000);
  EXPECT_EQ(SegAt(a, 2)->Turnout, nullptr);
  EXPECT_EQ(SegAt(b, 2)->Turnout, nullptr);
  const auto lines = Lines();
  EXPECT_EQ(lines[lines.size() - 2], "Remove Turnout(North, South)");
  EXPECT_EQ(lines.back(), "  ok");
  const size_t count = lines.size();
  RemoveTurnout(w, log, 1);  // empty slot: nothing, not even a log line
  RemoveTurnout(w, log, -5);
  RemoveTurnout(w, log, 5000);
  EXPECT_EQ(Lines().size(), count);
}

TEST_F(Parallel, PlaceTurnoutSlotsAndOffsets) {
  EXPECT_EQ(PlaceTurnout(w, log, a, 0, b, 0), 1);
  // Taken segment: the slot tried is returned and stays empty.
  EXPECT_EQ(PlaceTurnout(w, log, a, 0, b, 3), 2);
  EXPECT_FALSE(w.Turnouts[2]);
  // Offsets past the end stop at the last segment.
  EXPECT_EQ(PlaceTurnout(w, log, a, 99, b, 99), 2);
  EXPECT_EQ(w.Turnouts[2]->SegA, a.Last);
  EXPECT_EQ(w.Turnouts[2]->SegB, b.Last);
  // Fills the slots that are still empty, leaving no room for another turnout.
  for (int i = 3; i <= kMaxSlot; ++i) w.Turnouts[i] = std::make_unique<Turnout>();
  // A returned number alone does not mean a turnout was placed: here it is 1001 and the segment
  // stays free, and the refused call above returned 2 with slot 2 still empty.
  EXPECT_EQ(PlaceTurnout(w, log, a, 3, b, 3), 1001);
  EXPECT_EQ(SegAt(a, 3)->Turnout, nullptr);
}

// The result is the shorter way round, from 0 to 256: 4 and 508 differ by 504, which is 512 - 504
// = 8. The order of the two does not matter, and a negative angle is accepted.
TEST(TurnoutAngle, Cases) {
  struct Case {
    int A, B, D;
  } cases[] = {{4, 508, 8}, {508, 4, 8}, {0, 256, 256}, {0, 12, 12}, {100, 100, 0},
               {0, 257, 255}, {-16, 8, 24}};
  for (const Case& c : cases) {
    TrackSegment a, b;
    a.Angle = c.A;
    b.Angle = c.B;
    EXPECT_EQ(TurnoutAngle(a, b), c.D) << c.A << " " << c.B;
  }
}

TEST(BuiltinTurnouts, FourteenBetweenParallelSegments) {
  WorldFixture f;
  BuildBuiltinTracks(f.w, f.log);
  PlaceBuiltinTurnouts(f.w, f.log);
  for (int i = 1; i <= 14; ++i) {
    ASSERT_TRUE(f.w.Turnouts[i]) << i;
    const Turnout& t = *f.w.Turnouts[i];
    EXPECT_EQ(t.State, 1);
    // Equal angles alone would also fit segments far apart, so the distance is bounded below as
    // well.
    EXPECT_EQ(t.SegA->Angle, t.SegB->Angle) << i;
    // Start points apart, to the nearest unit (turnout 13 is 10000.0002).
    const long d =
        std::lround(std::hypot(double(t.SegA->X) - t.SegB->X, double(t.SegA->Y) - t.SegB->Y));
    EXPECT_GE(d, 4700) << i;
    EXPECT_LE(d, 10000) << i;
    EXPECT_EQ(t.SegA->Turnout, &t);
    EXPECT_EQ(t.SegB->Turnout, &t);
  }
  EXPECT_FALSE(f.w.Turnouts[15]);
  EXPECT_EQ(f.w.Turnouts[3]->SegA, SegAt(*f.w.Tracks[1], 32));
  EXPECT_EQ(f.w.Turnouts[3]->SegB, SegAt(*f.w.Tracks[3], 60));
}

TEST(BuiltinTurnouts, SwitchingEachTwiceRestoresTheWorld) {
  WorldFixture f;
  BuildBuiltinTracks(f.w, f.log);
  PlaceBuiltinTurnouts(f.w, f.log);
  std::vector<Links> before;
  for (int i = 1; i <= 10; ++i)
    for (TrackSegment* s = f.w.Tracks[i]->First; s; s = s->BuildNext) before.push_back(Snap(s));
  // All fourteen are thrown before the first is set back, and in the same order both times. The
  // world is restored only if no turnout disturbs the links of another.
  for (int i = 1; i <= 14; ++i) SwitchTurnout(*f.w.Turnouts[i]);
  for (int i = 1; i <= 14; ++i) SwitchTurnout(*f.w.Turnouts[i]);
  // Runs on through all ten tracks. The entries line up because both walks follow BuildNext, the
  // building order, and not the switched Next.
  size_t k = 0;
  for (int i = 1; i <= 10; ++i)
    for (TrackSegment* s = f.w.Tracks[i]->First; s; s = s->BuildNext)
      EXPECT_TRUE(before[k++] == Snap(s)) << f.w.Tracks[i]->Name << " " << s->Index;
}

}  // namespace
}  // namespace velmora
