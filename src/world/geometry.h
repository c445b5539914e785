// Segment geometry: placing segments from the build cursor, lengths, joint offsets,
// running distances, totals and bounding boxes.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "world/world.h"

namespace velmora {

// Narrows a 64-bit result to int32, saturating at the ends instead of wrapping.
inline int32_t SaturateInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Placed length of a symbol: base 125000 "s", 1 "e", else 25000; a digit d scales it
// by (d + 1) / 5, rounded half to even ("f0" 5000, "R3" 20000, "s0" 25000).
int32_t SymbolLength(const std::string& symbol);
// Turn applied before a segment: -16 "L", +16 "R", -8 "l", +8 "r", else 0.
int32_t SymbolTurn(const std::string& symbol);

// Places seg at the track's build cursor (turn first, then length) and advances the cursor.
void PlaceSegment(Track& track, TrackSegment& seg);
// Length (to the start of Next, 25000 without Next); with a Prev also the joint offsets
// and, when withDistance, Distance = Length + Prev->Distance.
void UpdateSegment(TrackSegment& seg, bool withDistance);
// Re-places every segment from the track's start, then Length, Distance, Total and the
// bounding box. Allocates nothing.
void RebuildTrack(Track& track);
// Joins Last -> First (Next) and First -> Last (Prev); Open clears both. No rebuild.
void CloseTrack(Track& track);
void OpenTrack(Track& track);

}  // namespace velmora
