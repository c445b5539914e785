// Composing a view: ground, patchwork, maps, grid, tracks, trains, items, marks, panels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/random.h"
#include "render/hud.h"
#include "render/layer_cache.h"
#include "sim/train_motion.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

inline constexpr int LayerFull = 1;     // patchwork, help panels, status message
inline constexpr int LayerMarks = 2;    // item/turnout/editor marks, overlay lines
inline constexpr int LayerLabels = 4;   // train numbers
inline constexpr int LayerEditor = 8;   // track editor panel and box

// 200 x 150 patches of 100 m around (1e9, 1e9), colours from rng; sets g.GroundLayout.
void BuildGround(Control& g, Random& rng);

// What one rendered frame hands to the next: the points of every train and a fingerprint
// of the tracks, made once per frame and shared by the four views, the track layers of
// views that did not change, and scratch buffers that keep their capacity, so a frame in
// steady state allocates nothing. Owned by whoever renders frames (the App).
struct FrameCache {
  std::vector<TrainPoint> Points;      // every train's points, slot by slot
  std::vector<uint32_t> FirstPoint;    // slot i owns Points[FirstPoint[i] .. FirstPoint[i + 1])
  uint64_t TrackPrint = 0;             // everything the track drawing reads from the world
  uint64_t ItemPrint = 0;              // everything the item drawing reads from the world
  LayerCache TrackLayers{5}, ItemLayers{5};
  std::vector<int32_t> GridCols, GridRows;
  std::vector<size_t> MapColumns;      // DrawMaps' bitmap column per view column
  std::vector<uint8_t> PatchRowSeen;   // per row of a regular patchwork: passes the view's y span
  std::string Label;                   // the selected item's label
  HudText Hud;
};

// Walks every train once and keeps its points in cache (P0 only for a train off track),
// and takes the fingerprints of the tracks and the items. Called before the views of a frame are drawn.
void PrepareFrame(const World& w, FrameCache& cache);

void RenderView(Image& target, World& w, Control& g, View& v, int layers, const std::function<double()>& timer);
// The same with the trains' points and the fingerprints taken from cache
// (PrepareFrame since the world last changed) and its buffers reused.
void RenderView(Image& target, World& w, Control& g, View& v, int layers, const std::function<double()>& timer,
                FrameCache& cache);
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
                 Views& views, const std::function<double()>& timer, FrameCache& cache);
void RenderFrame(Image& window, Image& mainImage, Image& smallImage, World& w, Control& g,
                 Views& views, const std::function<double()>& timer);

}  // namespace velmora
