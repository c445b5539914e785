// The layout every run starts with: ten tracks, fourteen turnouts, eight trains.
#pragma once

#include "platform/random.h"
#include "world/log.h"
#include "world/world.h"

namespace velmora {

inline constexpr int32_t kBaseX = 1000000000;
inline constexpr int32_t kBaseY = 1000000000;

void BuildBuiltinTracks(World& w, const Log& log);    // slots 1..10
void PlaceBuiltinTurnouts(World& w, const Log& log);  // slots 1..14
void PlaceBuiltinTrains(World& w, const Log& log, Random& rng);  // slots 1..8

}  // namespace velmora
