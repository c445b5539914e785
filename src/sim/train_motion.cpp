#include "sim/train_motion.h"

#include "sim/train_control.h"
#include "world/geometry.h"
#include "world/numeric.h"

namespace velmora {

namespace {

// Segment crossings allowed in one step. Only a chain of zero-length segments (or a
// speed of millions) gets near it; the front then stays on the segment reached.
constexpr int kMaxCrossings = 1 << 20;

void ControlSpeed(Train& t) {
  if (t.Control & CtlCrashed) {
    t.Speed = 0;
  } else if (t.Control & CtlStop) {
    if (t.Speed > 0) --t.Speed;
    if (t.Speed < 0) ++t.Speed;
    if (t.Speed == 0) t.Control &= ~CtlStop;
  } else if (t.Control & CtlSlow) {
    if (t.Speed > 250) --t.Speed;
    if (t.Speed < -250) ++t.Speed;
    if (t.Speed >= -250 && t.Speed <= 250) t.Control &= ~CtlSlow;
  } else if (t.TargetSpeed != 0) {
    // One of the three per step: the target is cleared the step after it is reached.
    const int64_t target = static_cast<int64_t>(t.TargetSpeed) * 5;
    if (t.Speed < target)
      ++t.Speed;
    else if (t.Speed > target)
      --t.Speed;
    else
      t.TargetSpeed = 0;
  }
}

// Turns the train round at an open end.
void Reverse(Train& t) { t.Speed = ReverseSpeed(t.Speed); }

// Moves Seg/pos across segment boundaries; pos is the new distance from Seg's start.
int64_t CrossBoundaries(Train& t, int64_t pos) {
  int crossings = 0;
  while (pos > t.Seg->Length) {
    if (++crossings > kMaxCrossings) return t.Seg->Length;
    if (!t.Seg->Next) {
      Reverse(t);
      return 0;
    }
    pos -= t.Seg->Length;
    t.Seg = t.Seg->Next;
    ReadSignal(t);
  }
  while (pos < 0) {
    if (++crossings > kMaxCrossings) return 0;
    if (!t.Seg->Prev) {
      Reverse(t);
      return 0;
    }
    pos += t.Seg->Prev->Length;
    t.Seg = t.Seg->Prev;
    ReadSignal(t);
  }
  return pos;
}

int32_t Interpolate(int64_t l, int64_t p, int64_t a, int64_t b) {
  // |(l - p) * a + p * b| <= l * 2^31 <= 2^62: no overflow.
  const int64_t sum = (l - p) * a + p * b;
  return RoundHalfEven(static_cast<double>(sum) / static_cast<double>(l));
}

void PlaceFront(Train& t) {
  const TrackSegment& s = *t.Seg;
  const TrackSegment& end = s.Next ? *s.Next : s;
  const int64_t l = s.Length;
  if (l <= 0) {
    t.X = s.X;
    t.Y = s.Y;
    return;
  }
  t.X = Interpolate(l, t.Position, s.X, end.X);
  t.Y = Interpolate(l, t.Position, s.Y, end.Y);
}

}  // namespace

void StepTrain(Train& t) {
  if (!t.Seg) return;
  ControlSpeed(t);
  const int64_t pos = CrossBoundaries(t, static_cast<int64_t>(t.Position) + t.Speed);
  t.Position = SaturateInt32(pos);
  PlaceFront(t);
}

void StepAllTrains(World& w) {
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Trains[i]) StepTrain(*w.Trains[i]);
}

}  // namespace velmora
