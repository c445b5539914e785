// Segment geometry: placing segments from the build cursor, lengths, joint offsets,
// running distances, totals and bounding boxes.
#pragma once

#include "world/world.h"

namespace velmora {

void PlaceSegment(Track& track, TrackSegment& seg);
void UpdateSegment(TrackSegment& seg, bool withDistance);
void RebuildTrack(Track& track);
void CloseTrack(Track& track);
void OpenTrack(Track& track);

}  // namespace velmora
