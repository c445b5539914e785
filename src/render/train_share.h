// The main view's trains shared with the side thread when they cost enough: the trains
// from slot From on are drawn there into Layer (a picture of unset pixels) and written
// onto the main view after the trains before From, the same pixels as drawing every train
// in turn. From follows the times both threads took in the frames before.
#pragma once

#include <atomic>

#include "platform/image.h"
#include "render/trains.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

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

// Before a frame: the trains to share (none unless the side thread draws `beside` this
// one) and the layer's flags reset. The layer's room is the caller's to make.
void BeginShare(TrainShare& share, const World& w, const View& main, bool beside);
// On the main thread: the main view's own trains; then, when the side thread draws the
// rest, its layer once it is done with it (it goes on with the small views meanwhile).
void DrawMainTrains(Image& target, const World& w, const Control& g, const View& v, int layers,
                    const TrainPointCache& points, TrainShare& share);
// On the side thread, first thing: the share's trains of the main view into the layer;
// says when it is done with the layer, however that ends.
void DrawSharedTrains(const Image& mainImage, const World& w, const Control& g, const View& main, int layers,
                      const TrainPointCache& points, TrainShare& share);
// After a frame: the number of trains for the side thread that evens out the two threads,
// when the trains cost enough to make a layer and its copy worth it.
void Rebalance(TrainShare& share);

}  // namespace velmora
