// Small helpers for the drawing tests: a square view over a small image, pixel counts
// and one-line models.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "models/builders.h"
#include "platform/image.h"
#include "platform/random.h"
#include "render/frame.h"
#include "sim/train_motion.h"
#include "world/builtin_world.h"
#include "world/control.h"
#include "world/numeric.h"
#include "world/view.h"
#include "world/world.h"

namespace velmora::test {

inline constexpr uint32_t kBackground = 0x123456;

// A size x size view at the given Scale whose world origin sits at pixel (offX, offY).
inline View SquareView(int32_t size, int32_t scale, int32_t offX = 0, int32_t offY = 0) {
  View v;
  v.SizeX = v.SizeY = size;
  v.MarginX = v.MarginY = -size / 10;
  v.Scale = scale;
  v.OffX = offX;
  v.OffY = offY;
  return v;
}

inline int CountColor(const Image& img, uint32_t color) {
  int n = 0;
  for (uint32_t p : img.Pixels) n += p == color ? 1 : 0;
  return n;
}

// A model that draws one line from A to B in the caller's colour.
inline void PutLineModel(World& w, int slot, const std::string& name = "Line") {
  w.Models[slot] = std::make_unique<Model>();
  w.Models[slot]->Name = name;
  w.Models[slot]->Code = CodeColor(0x000001) + CodeLine(0, -125, 0, 125);
}

inline void PutModel(World& w, int slot, const std::string& code) {
  w.Models[slot] = std::make_unique<Model>();
  w.Models[slot]->Name = "M" + std::to_string(slot);
  w.Models[slot]->Code = code;
}

// The start-up world as the program shows it after its first pass: ground, built-in
// tracks, turnouts, trains, models and items, the main view centred on track 5.
inline void BuiltinScene(World& w, Control& g, Views& views, uint64_t seed = 1) {
  Random rng(seed);
  views = Views{MainViewInit(), OverviewInit(), TrainViewInit()};
  BuildGround(g, rng);
  BuildBuiltinTracks(w, Log());
  PlaceBuiltinTurnouts(w, Log());
  const Track& t = *w.Tracks[5];
  CentreOn(views.main, RoundHalfEven((static_cast<double>(t.MinX) + t.MaxX) / 2),
           RoundHalfEven((static_cast<double>(t.MinY) + t.MaxY) / 2));
  PlaceBuiltinTrains(w, Log(), rng);
  CreateBuiltinModels(w, rng);
  PlaceBuiltinItems(w, Log());
  StepAllTrains(w);
}

}  // namespace velmora::test
