/*
 * Turns track symbols into coordinates. PlaceSegment puts a segment at the track's build cursor
 * and moves the cursor on, so the order of calls shapes the track. UpdateSegment then derives
 * length, distance and joint offsets from the linked neighbours, which is why RebuildTrack places
 * the whole chain before updating any of it. BuildNext holds the build order, while Next and Prev
 * are the running links that CloseTrack and OpenTrack change. Angles count 512 to the full circle.
 */
#include "world/geometry.h"

#include <cmath>

#include "world/numeric.h"

namespace velmora {

int32_t SymbolTurn(const std::string& symbol) {
  if (symbol.empty()) return 0;
  switch (symbol[0]) {
    case 'L': return -16;
    case 'R': return 16;
    case 'l': return -8;
    case 'r': return 8;
    default: return 0;
  }
}

int32_t SymbolLength(const std::string& symbol) {
  int64_t base = 25000;
  if (!symbol.empty() && symbol[0] == 's') base = 125000;
  if (!symbol.empty() && symbol[0] == 'e') base = 1;
  if (symbol.size() == 2 && symbol[1] >= '0' && symbol[1] <= '9') {
    // The product is formed before the division so the fraction survives until the rounding: "e2"
    // gives 1 * 3 / 5 = 0.6, so 1.
    const int64_t d = symbol[1] - '0';
    return RoundHalfEven(static_cast<double>(base * (d + 1)) / 5.0);
  }
  return static_cast<int32_t>(base);
}

void PlaceSegment(Track& track, TrackSegment& seg) {
  const int32_t a = WrapAngle(static_cast<int64_t>(track.CurAngle) + SymbolTurn(seg.Symbol));
  const double b = SymbolLength(seg.Symbol);
  seg.Angle = a;
  seg.X = track.CurX;
  seg.Y = track.CurY;
  seg.Z = track.CurZ;
  track.CurAngle = a;
  // 256 units are half a circle, so a turn of 16 is 11.25 degrees.
  const double rad = a * kPiSingle / 256.0;
  track.CurX = RoundHalfEven(track.CurX + std::cos(rad) * b);
  track.CurY = RoundHalfEven(track.CurY + std::sin(rad) * b);
}

void UpdateSegment(TrackSegment& seg, bool withDistance) {
  if (seg.Next) {
    const double dx = static_cast<double>(seg.Next->X) - seg.X;
    const double dy = static_cast<double>(seg.Next->Y) - seg.Y;
    seg.Length = RoundHalfEven(std::sqrt(dx * dx + dy * dy));
  } else {
    seg.Length = 25000;
  }
  if (!seg.Prev) return;
  // Reads Prev's Distance, so Prev must have been updated first.
  if (withDistance)
    seg.Distance = SaturateInt32(static_cast<int64_t>(seg.Length) + seg.Prev->Distance);
  const int64_t p = seg.Prev->Angle;
  const int64_t a = seg.Angle;
  // Angles 504 and 8 differ by 496 and have the mean 256; adding 256 gives 512, the same direction
  // as 0.
  const int64_t diff = p > a ? p - a : a - p;
  const double mean = static_cast<double>(p + a) / 2.0;
  // Across the 511/0 seam the plain mean points backwards: turn it half round.
  const int32_t m = RoundHalfEven(diff >= 255 ? mean + 256.0 : mean);
  const double rad = m / 256.0 * kPiSingle;
  seg.RailSin = RoundHalfEven(std::sin(rad) * 1000.0);
  seg.RailCos = RoundHalfEven(std::cos(rad) * 1000.0);
}

void RebuildTrack(Track& track) {
  track.CurX = track.X;
  track.CurY = track.Y;
  track.CurZ = track.Z;
  track.CurAngle = track.Angle;
  track.MinX = track.MaxX = track.X;
  track.MinY = track.MaxY = track.Y;
  for (TrackSegment* s = track.First; s; s = s->BuildNext) PlaceSegment(track, *s);
  int64_t total = 0;
  for (TrackSegment* s = track.First; s; s = s->BuildNext) {
    // First's Prev may be Last on a closed track, so First takes no Distance from it. Its position
    // is the track's start, which the box already holds.
    const bool first = s == track.First;
    UpdateSegment(*s, !first);
    if (first) continue;
    total += s->Length;
    if (s->X < track.MinX) track.MinX = s->X;
    if (s->X > track.MaxX) track.MaxX = s->X;
    if (s->Y < track.MinY) track.MinY = s->Y;
    if (s->Y > track.MaxY) track.MaxY = s->Y;
  }
  track.Total = SaturateInt32(total);
}

void CloseTrack(Track& track) {
  if (!track.First || !track.Last) return;
  // BuildNext stays open-ended, so the loops in RebuildTrack still end on a closed track.
  track.Last->Next = track.First;
  track.First->Prev = track.Last;
}

void OpenTrack(Track& track) {
  if (!track.First || !track.Last) return;
  track.First->Prev = nullptr;
  track.Last->Next = nullptr;
}

}  // namespace velmora
