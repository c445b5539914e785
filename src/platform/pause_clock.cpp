/*
 * Begin shortens each pause by the overrun that End measures against Begin's due time.
 */
#include "platform/pause_clock.h"

#include <algorithm>
#include <cmath>

namespace velmora {

std::optional<int> PauseClock::Begin(double now, int ms) {
  const double pause = std::max(ms, 0) / 1000.0;
  const int sleepMs = static_cast<int>(std::lround(std::max(pause - overrun_, 0.0) * 1000.0));
  if (sleepMs == 0 && now - woke_ < maxAwake_) {
    overrun_ -= pause;
    return std::nullopt;
  }
  // Rounding carries over: a 10 ms pause with 3.4 ms overrun sleeps 7, leaving 0.4.
  overrun_ -= pause - sleepMs / 1000.0;
  due_ = now + sleepMs / 1000.0;
  return sleepMs;
}

void PauseClock::End(double now) {
  // Waking early lowers the overrun; only its top is capped.
  overrun_ = std::min(overrun_ + (now - due_), maxOverrun_);
  woke_ = now;
}

}  // namespace velmora
