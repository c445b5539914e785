/*
 * Joins two segments by exchanging their successors. AddTurnout records the Next of both segments,
 * and SwitchTurnout uses that pair to move between State 1, the links as found, and State 2, the
 * links crossed. Each change rewrites Next and Prev together and then refreshes both segments
 * through UpdatePair. The World slot owns the Turnout, while the segments hold plain pointers to
 * it that RemoveTurnout must clear.
 */
#include "world/turnouts.h"

#include "world/geometry.h"
#include "world/numeric.h"
#include "world/slots.h"

namespace velmora {

namespace {

std::string TrackName(const TrackSegment* s) {
  return s && s->Track ? s->Track->Name : std::string();
}

std::string TurnoutTitle(const TrackSegment* a, const TrackSegment* b) {
  std::string title = "(";
  title += TrackName(a);
  title += ", ";
  title += TrackName(b);
  title += ")";
  return title;
}

void SetLinks(TrackSegment* from, TrackSegment* to) {
  if (from) from->Next = to;
  if (to) to->Prev = from;
}

void UpdatePair(Turnout& t) {
  // Passing false leaves the running Distance as it was; only Length and the joint offsets follow
  // the new links.
  if (t.SegA) UpdateSegment(*t.SegA, false);
  if (t.SegB) UpdateSegment(*t.SegB, false);
}

TrackSegment* SegmentAt(Track& track, int offset) {
  TrackSegment* s = track.First;
  // An offset past the end yields the last segment and a negative one the first; null comes back
  // only for a track without segments.
  for (int i = 0; i < offset && s && s->BuildNext; ++i) s = s->BuildNext;
  return s;
}

}  // namespace

std::unique_ptr<Turnout> AddTurnout(const Log& log, TrackSegment& a, TrackSegment& b) {
  if (a.Turnout || b.Turnout) return nullptr;
  log.Line("Add Turnout" + TurnoutTitle(&a, &b));
  // Switching needs both successors; the end of an open track has none.
  if (!a.Next || !b.Next) {
    log.Line("  -Error, segment has no successor");
    return nullptr;
  }
  auto t = std::make_unique<Turnout>();
  t->SegA = &a;
  t->SegB = &b;
  t->NextA = a.Next;
  t->NextB = b.Next;
  // Summing in 64 bits keeps two large coordinates from overflowing before they are halved.
  t->X = RoundHalfEven((static_cast<int64_t>(b.X) + a.X) / 2.0);
  t->Y = RoundHalfEven((static_cast<int64_t>(b.Y) + a.Y) / 2.0);
  t->State = 1;
  a.Turnout = t.get();
  b.Turnout = t.get();
  SetLinks(&a, t->NextA);
  SetLinks(&b, t->NextB);
  UpdatePair(*t);
  log.Line("  ok");
  return t;
}

int PlaceTurnout(World& w, const Log& log, Track& a, int offsetA, Track& b, int offsetB) {
  TrackSegment* segA = SegmentAt(a, offsetA);
  TrackSegment* segB = SegmentAt(b, offsetB);
  const int slot = LowestEmptySlot(w.Turnouts, 1, kMaxSlot);
  if (slot == 0) return kMaxSlot + 1;
  // When AddTurnout refuses, the slot stays empty but its number is still returned, so callers
  // must look in the slot to learn whether a turnout was made.
  if (segA && segB) w.Turnouts[slot] = AddTurnout(log, *segA, *segB);
  return slot;
}

void SwitchTurnout(Turnout& t) {
  if (t.State == 1) {
    t.State = 2;
    SetLinks(t.SegA, t.NextB);
    SetLinks(t.SegB, t.NextA);
  } else {
    t.State = 1;
    SetLinks(t.SegA, t.NextA);
    SetLinks(t.SegB, t.NextB);
  }
  UpdatePair(t);
}

void RemoveTurnout(World& w, const Log& log, int slot) {
  if (slot < 0 || slot > kMaxSlot || !w.Turnouts[slot]) return;
  Turnout& t = *w.Turnouts[slot];
  log.Line("Remove Turnout" + TurnoutTitle(t.SegA, t.SegB));
  // The segments outlive the turnout, so their pointers are cleared before reset destroys it.
  if (t.SegA) t.SegA->Turnout = nullptr;
  if (t.SegB) t.SegB->Turnout = nullptr;
  // Restores the links found by AddTurnout, whichever State the turnout is in.
  SetLinks(t.SegA, t.NextA);
  SetLinks(t.SegB, t.NextB);
  UpdatePair(t);
  w.Turnouts[slot].reset();
  log.Line("  ok");
}

int TurnoutAngle(const TrackSegment& a, const TrackSegment& b) {
  int d = WrapAngle(static_cast<int64_t>(a.Angle & 511) - (b.Angle & 511));
  // Takes the shorter way round: angles 504 and 8 differ by 496, which becomes 512 - 496 = 16.
  if (d >= 256) d = 512 - d;
  return d;
}

}  // namespace velmora
