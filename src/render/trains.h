// The train layer: locomotives, cars and train numbers, from the points of every train
// walked once per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "sim/train_motion.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

// Every train's points, made once per frame and read by every view.
struct TrainPointCache {
  std::vector<TrainPoint> Points;      // every train's points, slot by slot
  std::vector<uint32_t> FirstPoint;    // slot i owns Points[FirstPoint[i] .. FirstPoint[i + 1])
  struct Box {
    int32_t MinX = 0, MinY = 0, MaxX = -1, MaxY = -1;
  };
  std::vector<Box> PointBoxes;         // slot i: the box around its points (empty for no train)
};

// Walks every train once and keeps its points (P0 only for a train off track).
void CollectAllTrainPoints(const World& w, TrainPointCache& points);
int CountVisiblePoints(const World& w, const View& v, int index);
// The trains in slots first .. last, each when any of its points is visible; the number
// of trains in those slots. layers: the bits of render/layers.h (LayerLabels: numbers).
int DrawTrains(Image& target, const World& w, const Control& g, const View& v, int layers,
               const TrainPointCache& points, int first = 1, int last = kMaxSlot);

}  // namespace velmora
