// Composing a view from its layers: ground, patchwork, maps, grid, tracks, trains, items,
// marks, panels; and a frame from its four views.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "render/grid.h"
#include "render/hud.h"
#include "render/items.h"
#include "render/layer_cache.h"
#include "render/layers.h"
#include "render/marks.h"
#include "render/patchwork.h"
#include "render/side_worker.h"
#include "render/tracks.h"
#include "render/train_share.h"
#include "render/trains.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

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

// What one rendered frame hands to the next: the points of every train, made once per
// frame and shared by the four views; the buffers of the main view and of the small views,
// which are drawn beside it on a thread of their own. Whether a kept layer still holds is
// known from the world's change stamps. A frame in steady state allocates nothing. Owned
// by whoever renders frames (the App).
struct FrameCache {
  TrainPointCache Trains;
  ItemColours Items;
  ViewBuffers Main{2};                 // the main view, and any view drawn on its own
  ViewBuffers Side{4};                 // overview, train view and close-up
  TrainShare Share;                    // the main view's trains drawn on the side thread
  SideWorker Worker;
  // Seconds of drawing in the last frame (both threads) from which the small views and a
  // share of the trains go to the side thread; below it the hand-off costs more than it
  // saves. 0: always (tests of the shared drawing).
  double SideThreadFrom = 1e-3;
};

// Walks every train once and keeps its points in cache, and checks the items' colours when
// the items changed. Called before the views of a frame are drawn.
void PrepareFrame(const World& w, FrameCache& cache);

void RenderView(Image& target, World& w, Control& g, View& v, int layers, const std::function<double()>& timer);
// The same with the trains' points taken from cache (PrepareFrame since the world last
// changed) and its buffers reused.
void RenderView(Image& target, World& w, Control& g, View& v, int layers, const std::function<double()>& timer,
                FrameCache& cache);

// Views stored between frames.
struct Views {
  View main;      // the current view `v` between frames
  View overview;
  View train;
};

// The per-frame view sequence: the four frames on the window (the one holding the
// pointer in white), the main view into mainImage, then overview, train view and
// close-up, each straight into its rectangle of the window. mainImage is not copied: to
// draw the main view straight into the window as well, pass a view of the window's
// rectangle (SubImage). The small views are drawn on cache's side thread while the main
// view is drawn; the pixels are those of drawing them one after another.
void RenderFrame(Image& window, Image& mainImage, World& w, Control& g, Views& views,
                 const std::function<double()>& timer, FrameCache& cache);
void RenderFrame(Image& window, Image& mainImage, World& w, Control& g, Views& views,
                 const std::function<double()>& timer);

}  // namespace velmora
