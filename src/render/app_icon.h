// The program's icon: a red locomotive on a track against a round sky-blue plate, drawn
// with the program's own primitives so it reads from 24 to 256 pixels.
#pragma once

#include <cstdint>

#include "platform/image.h"

namespace velmora {

// A size x size picture whose pixels carry alpha in their top byte (0xAARRGGBB), the
// plate's corners clear. Drawn four times larger and averaged down, so the edges are
// smooth at every size.
Image DrawAppIcon(int32_t size);

}  // namespace velmora
