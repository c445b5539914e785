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

// Finds laps while the front crosses boundaries (Brent's cycle search over the segments
// entered). Links and lengths do not change during a step and a signal read again has
// the effect it had, so once the front is back on a segment of the lap, whole laps can
// be taken off at once; a lap that gains no distance (zero-length segments) ends there.
struct LapFinder {
  const TrackSegment* mark = nullptr;
  int64_t markPos = 0;
  int64_t power = 1, steps = 0;
  bool done = false;

  // The distance gained since the front was last on `seg`, or -1 when it was not.
  int64_t Gain(const TrackSegment* seg, int64_t travelled) {
    if (done) return -1;
    if (seg == mark) {
      done = true;
      return travelled - markPos;
    }
    if (++steps == power) {
      mark = seg;
      markPos = travelled;
      power *= 2;
      steps = 0;
    }
    return -1;
  }
};

// Moves Seg/pos across segment boundaries; pos is the new distance from Seg's start.
int64_t CrossBoundaries(Train& t, int64_t pos) {
  int crossings = 0;
  LapFinder laps;
  while (pos > t.Seg->Length) {
    if (++crossings > kMaxCrossings) return t.Seg->Length;
    if (!t.Seg->Next) {
      Reverse(t);
      return 0;
    }
    pos -= t.Seg->Length;
    t.Seg = t.Seg->Next;
    ReadSignal(t);
    const int64_t lap = laps.Gain(t.Seg, -pos);
    if (lap == 0) return t.Seg->Length;
    if (lap > 0 && pos > t.Seg->Length) pos -= (pos - t.Seg->Length - 1) / lap * lap;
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
    const int64_t lap = laps.Gain(t.Seg, pos);
    if (lap == 0) return 0;
    if (lap > 0 && pos < 0) pos += (-pos - 1) / lap * lap;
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
