// The grid: dots, rings and blocks at the multiples of 1 m up to 10 km, by scale.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "world/control.h"

namespace velmora {

void DrawGrid(Image& target, const View& v);
// The same with the buffers of its pixel columns and rows kept between frames.
void DrawGrid(Image& target, const View& v, std::vector<int32_t>& cols, std::vector<int32_t>& rows);

}  // namespace velmora
