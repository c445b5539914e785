// The ground patchwork: coloured patches of 100 m under everything else a view draws.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "platform/random.h"
#include "world/control.h"

namespace velmora {

// 200 x 150 patches of 100 m around (1e9, 1e9), colours from rng; sets g.GroundLayout.
void BuildGround(Control& g, Random& rng);
// True when the patches drawn for v cover every one of its pixels (the ground under them
// need not be filled).
bool PatchworkCoversView(const Control& g, const View& v);
// Every patch v sees, in list order. rowSeen is scratch kept between frames.
void DrawPatchwork(Image& target, const Control& g, const View& v, std::vector<uint8_t>& rowSeen);

}  // namespace velmora
