// Composing a view: ground, patchwork, maps, grid, tracks, trains, items, marks, panels.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/image.h"
#include "platform/random.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

inline constexpr int LayerFull = 1;     // patchwork, help panels, status message
inline constexpr int LayerMarks = 2;    // item/turnout/editor marks, overlay lines
inline constexpr int LayerLabels = 4;   // train numbers
inline constexpr int LayerEditor = 8;   // track editor panel and box

// 200 x 150 patches of 100 m around (1e9, 1e9), colours from rng.
void BuildGround(Control& g, Random& rng);

void RenderView(Image& target, World& w, Control& g, View& v, int layers, const std::function<double()>& timer);
void DrawTrack(Image& target, const View& v, const Track& track, bool selected);
void DrawGrid(Image& target, const View& v);
int CountVisiblePoints(const World& w, const View& v, int index);
void DrawSegmentMark(Image& target, const View& v, const TrackSegment* seg, uint32_t color);

// Views stored between frames.
struct Views {
  View main;      // the current view `v` between frames
  View overview;
  View train;
};

// The per-frame view sequence: the four frames on the window (the one holding the
// pointer in white), the main view into mainImage, then overview, train view and
// close-up through smallImage, each copied to the window. mainImage is not copied.
void RenderFrame(Image& window, Image& mainImage, Image& smallImage, World& w, Control& g,
                 Views& views, const std::function<double()>& timer);

}  // namespace velmora
