// Map bitmaps: pictures placed under the world.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

// Result of LoadBmp and ColorBmp when the slot's store would have to grow past the
// world's bitmap budget; nothing is changed then but the name.
inline constexpr int kBitmapOverBudget = 2;
// 0 on success, 1 on failure (not a regular file, not a BMP, absurd header), or
// kBitmapOverBudget. The slot's name becomes fileName either way; on failure its pixels
// stay as they were.
int LoadBmp(World& w, const std::string& dataDir, int slot, const std::string& fileName);
// 0, or kBitmapOverBudget (the slot then keeps its pixels and size).
int ColorBmp(World& w, int slot, const std::string& name, int32_t width, int32_t height,
             uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);
// 0 on success, 1 when the bitmap slot is empty.
int NewMap(World& w, int mapSlot, int bitmapSlot, int32_t x0, int32_t y0, int32_t res,
           int32_t minScale, int32_t maxScale);
uint32_t BlendColor(uint32_t a, uint32_t b, int32_t weight);
// Draws every placement in range within g.BitmapTime milliseconds (timer in seconds).
void DrawMaps(Image& target, const World& w, const Control& g, const View& v, const std::function<double()>& timer);
// The same with the per-column buffer kept by the caller.
void DrawMaps(Image& target, const World& w, const Control& g, const View& v, const std::function<double()>& timer,
              std::vector<size_t>& colOffset);

}  // namespace velmora
