// Train motion along the segment chain.
#pragma once

#include "world/world.h"

namespace velmora {

void StepTrain(Train& t);
void StepAllTrains(World& w);

struct TrainPoint {
  int32_t X = 0, Y = 0;
};

// Visits the 2 * Size + 2 points of a train: P0 the front, then the points a walker
// finds running backwards (10000, 6000, 10000, ... apart). The walker is a copy of the
// train on the stack, moved by StepTrain with Control 0; nothing is allocated.
// visit(int i, TrainPoint p); returning false from visit stops the walk early.
template <typename Visit>
void TrainPoints(const Train& train, Visit&& visit) {
  if (!visit(0, TrainPoint{train.X, train.Y})) return;
  Train walker;
  walker.Seg = train.Seg;
  walker.Position = train.Position;
  walker.Speed = -10000;
  const int64_t count = 2 * static_cast<int64_t>(train.Size) + 1;
  for (int64_t i = 1; i <= count; ++i) {
    StepTrain(walker);
    if (!visit(static_cast<int>(i), TrainPoint{walker.X, walker.Y})) return;
    walker.Speed = (i % 2 == 1) ? -6000 : -10000;
  }
}

}  // namespace velmora
