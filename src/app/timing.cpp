#include "app/timing.h"

#include <cmath>

#include "world/numeric.h"

namespace velmora {

int DecideRender(const Control& g) {
  if (g.Skip <= 1) return 1;
  return RoundHalfEven(g.WinPasses) % g.Skip == 0 ? 1 : 0;
}

void UpdateTiming(Control& g, const std::function<double()>& timer) {
  g.WinPasses += 1;
  if (timer() - g.WinStart > 2.0) {  // the measuring window ends
    g.Fps = g.FpsNow;
    g.WinPasses = 0;
    g.WinStart = timer();
    if (g.Slow == 1) g.Skip += 1;
    g.Slow = 0;
  }
  const double elapsed = timer() - g.WinStart;
  g.FpsNow = elapsed > 0 ? g.WinPasses / elapsed : 0;
  if (timer() - g.PassEnd < 2.0) {  // a pass of 2 s or more (a dialog) is not counted
    g.PassTime = timer() - g.PassEnd;
    g.AvTm = (30 * g.AvTm + g.PassTime) / 31;
    if (g.Skip != 0 && g.AvTm > g.AMax) g.AMax = (10 * g.AMax + g.AvTm) / 11;
  }
  g.PassEnd = timer();
  if (g.Fps < 30) g.Slow = 1;
  if (g.Fps > 60 && g.Skip >= 2) {
    g.Skip -= 1;
    g.Fps = 45.0;
  }
  if (g.Fps > 65 && g.Skip >= 1) {
    g.Skip = 0;
    g.Fps = 45.0;
  }
}

int PauseMs(int skip) {
  switch (skip) {
    case 0: return 10;
    case 1: return 5;
    case 2: return 2;
    default: return 1;
  }
}

}  // namespace velmora
