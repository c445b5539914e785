// The track layer: the rails (or centre lines) and joint dots of every visible track, and
// its root marker.
#pragma once

#include <cstdint>

#include "platform/image.h"
#include "render/layer_cache.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

// The dot at a segment's start: the joints of a track seen close, and the editor's marks.
inline constexpr uint32_t kJointDot = 0x00FF00;

void DrawTrack(Image& target, const View& v, const Track& track, bool selected);
// Every visible track, slot by slot; replayed from layers while neither the tracks
// (w.Changes.Tracks), the selected track nor the view changed.
void DrawTracks(Image& target, const World& w, const Control& g, const View& v, LayerCache& layers);

}  // namespace velmora
