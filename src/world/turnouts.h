// Turnouts: joining two segments so trains can change track.
#pragma once

#include <memory>

#include "world/log.h"
#include "world/world.h"

namespace velmora {

// The new turnout, or null when either segment already has a turnout or has no Next.
std::unique_ptr<Turnout> AddTurnout(const Log& log, TrackSegment& a, TrackSegment& b);
// Offsets are 0-based along BuildNext (stopping at Last). Returns the slot tried, or 1001
// when every slot is filled.
int PlaceTurnout(World& w, const Log& log, Track& a, int offsetA, Track& b, int offsetB);
void SwitchTurnout(Turnout& t);
void RemoveTurnout(World& w, const Log& log, int slot);
int TurnoutAngle(const TrackSegment& a, const TrackSegment& b);

}  // namespace velmora
