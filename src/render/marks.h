// The marks layer: the selected item with its end circles and label, the turnouts, and the
// track editor's cursor and mark segments.
#pragma once

#include <string>

#include "platform/image.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

// label: scratch for the item's label, kept between frames.
void DrawSelectedItem(Image& target, const World& w, const Control& g, const View& v, std::string& label);
void DrawTurnoutMarks(Image& target, const World& w, const View& v);
void DrawSegmentMark(Image& target, const View& v, const TrackSegment* seg, uint32_t color);

}  // namespace velmora
