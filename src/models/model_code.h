// Model byte-code and its interpreter.
#pragma once

#include <cstdint>

#include "platform/image.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

void DrawModel(Image& target, const World& w, const View& v, int32_t x1, int32_t y1,
               int32_t x2, int32_t y2, int model, uint32_t color);
void DrawItem(Image& target, const World& w, const View& v, const Item& item);
void FillTriangle(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                  int32_t y3, uint32_t color);

}  // namespace velmora
