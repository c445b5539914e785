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
// Fills the triangle row by row: row y from the point of edge t-m (or m-b) to the point of
// edge t-b at that row, each x rounded half to even (t, m, b: the corners top to bottom).
void FillTriangle(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                  int32_t y3, uint32_t color);
// The same pixels, every row's ends divided out on their own (FillTriangle steps them in
// integers for triangles up to 2^20 rows tall and uses this for taller ones).
void FillTriangleGeneral(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                         int32_t y3, uint32_t color);

}  // namespace velmora
