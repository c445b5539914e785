// Composing a view: ground, patchwork, maps, grid, tracks, trains, items, marks, panels.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/random.h"
#include "render/hud.h"
#include "render/layer_cache.h"
#include "render/side_worker.h"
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

// Buffers the views drawn on one thread keep between frames: the layers of views that did
// not change, and scratch buffers that keep their capacity.
struct ViewBuffers {
  explicit ViewBuffers(size_t layers) : TrackLayers(layers), ItemLayers(layers) {}
  LayerCache TrackLayers, ItemLayers;
  std::vector<int32_t> GridCols, GridRows;
  std::vector<size_t> MapColumns;      // DrawMaps' bitmap column per view column
  std::vector<uint8_t> PatchRowSeen;   // per row of a regular patchwork: passes the view's y span
  std::string Label;                   // the selected item's label
  HudText Hud;
};

// The main view's trains shared with the side thread when they cost enough: the trains
// from slot From on are drawn there into Layer (a picture of unset pixels) and written
// onto the main view after the trains before From, the same pixels as drawing every train
// in turn. From follows the times both threads took in the frames before.
struct TrainShare {
  int From = kMaxSlot + 1;  // kMaxSlot + 1: the main thread draws every train
  Image Layer;
  // Set by the side thread once it is done with Layer (first thing, before the small
  // views), however that ends; LayerDrawn when it was drawn in full.
  std::atomic<bool> LayerDone{false};
  bool LayerDrawn = false;
  double SideTrains = 0;    // trains the side thread takes, smoothed over frames
  // The last frame, in seconds: each thread's work besides the main view's trains, and
  // the trains each drew with the time they took.
  double MainOther = 0, MainTrains = 0, SideOther = 0, SideTrainsTime = 0;
  double MainWait = 0;      // the main thread waiting for the layer
  int MainCount = 0, SideCount = 0;
};

// What one rendered frame hands to the next: the points of every train, made once per frame and shared by the four views; the buffers
// of the main view and of the small views, which are drawn beside it on a thread of their
// own. A frame in steady state allocates nothing. Owned by whoever renders frames (the App).
struct FrameCache {
  std::vector<TrainPoint> Points;      // every train's points, slot by slot
  std::vector<uint32_t> FirstPoint;    // slot i owns Points[FirstPoint[i] .. FirstPoint[i + 1])
  struct Box {
    int32_t MinX = 0, MinY = 0, MaxX = -1, MaxY = -1;
  };
  std::vector<Box> PointBoxes;         // slot i: the box around its points (empty for no train)
  uint64_t ItemStamp = 0;              // w.Changes.Items when ItemsCacheable was found
  bool ItemsCacheable = false;         // every item's colour lies within 24 bits
  ViewBuffers Main{2};                 // the main view, and any view drawn on its own
  ViewBuffers Side{4};                 // overview, train view and close-up
  TrainShare Share;                    // the main view's trains drawn on the side thread
  SideWorker Worker;
};

// Walks every train once and keeps its points in cache (P0 only for a train off track),
// and checks the items' colours when the items changed. Called before the views of a frame
// are drawn. What the cached layers depend on is known from the world's change stamps.
void PrepareFrame(const World& w, FrameCache& cache);

void RenderView(Image& target, World& w, Control& g, View& v, int layers, const std::function<double()>& timer);
// The same with the trains' points taken from cache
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
// The small views are drawn on cache's side thread while the main view is drawn; the
// pixels are those of drawing them one after another.
void RenderFrame(Image& window, Image& mainImage, Image& smallImage, World& w, Control& g,
                 Views& views, const std::function<double()>& timer, FrameCache& cache);
void RenderFrame(Image& window, Image& mainImage, Image& smallImage, World& w, Control& g,
                 Views& views, const std::function<double()>& timer);

}  // namespace velmora
