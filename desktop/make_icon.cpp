// Draws the program's icon with its own drawing code: a train with two cars on a straight
// track running north-east, seen from above in the program's colours. Run by the build:
// make_icon FILE.png
#include <cstdio>

#include "models/builders.h"
#include "platform/bmp.h"
#include "render/frame.h"
#include "sim/train_motion.h"
#include "world/editing.h"
#include "world/track_language.h"
#include "world/view.h"

using namespace velmora;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon FILE.png\n");
    return 2;
  }
  constexpr int kSize = 256;
  World w;
  Control g;
  Random rng(1);
  const Log log;
  w.Tracks[1] = BuildTrack(log, "Icon", "f*8", 1000000000, 1000000000, 0, 448);
  CreateBuiltinModels(w, rng);
  // Red Train with two Brown Cars, its front near the far end.
  NewTrain(w, log, 1, 0, 4, 2);
  Train& t = *w.Trains[1];
  for (int i = 0; i < 6 && t.Seg->Next; ++i) t.Seg = t.Seg->Next;
  StepTrain(t);

  // The middle of the train in the middle of the picture, the train across most of it.
  TrainPoint back;
  TrainPoints(t, [&](int, TrainPoint p) {
    back = p;
    return true;
  });
  View v;
  v.SizeX = v.SizeY = kSize;
  v.Scale = 200;
  CentreOn(v, (int64_t{t.X} + back.X) / 2, (int64_t{t.Y} + back.Y) / 2);
  Image icon(kSize, kSize);
  RenderView(icon, w, g, v, 0, [] { return 0.0; });
  if (!SavePng(argv[1], icon)) {
    std::fprintf(stderr, "make_icon: can't write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
