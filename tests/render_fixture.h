// Small helpers for the drawing tests: a square view over a small image, pixel counts
// and one-line models.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "models/builders.h"
#include "platform/image.h"
#include "world/control.h"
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

}  // namespace velmora::test
