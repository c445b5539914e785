// Frame timing: the frame-skip rule, the 2-second measuring windows and the pause.
#pragma once

#include <functional>
#include <limits>

#include "world/control.h"

namespace velmora {

// g.PassEnd before the first pass: no pass has ended yet, so the first one (which carries
// the start-up) is left out of the averages whatever the timer reads, a virtual clock
// that starts near 0 included.
inline constexpr double kNoPassEnded = -std::numeric_limits<double>::infinity();

// 1 when this pass renders: always at Skip 0 or 1, else when round(WinPasses) % Skip == 0.
int DecideRender(const Control& g);
// Updates WinPasses, Fps, FpsNow, Skip, AvTm, AMax, Slow, PassTime, PassEnd. Each
// mention of the timer takes a fresh reading.
void UpdateTiming(Control& g, const std::function<double()>& timer);
// Milliseconds to pause at the end of a pass: 10, 5, 2, then 1.
int PauseMs(int skip);

}  // namespace velmora
