// Pauses between passes that keep their length on average where a sleep wakes late. A
// browser wakes a sleeping page only after its own work and clamps short timeouts (to
// 4 ms once they are nested), so plain sleeps there make every pass longer than on the
// desktop. What a sleep overran is taken off the next pauses instead, up to a bound, so
// a long stop (a dialog, a hidden tab) is not followed by a burst of passes. A pause made
// up in full needs no sleep, but one still comes at least every `maxAwake` seconds: only
// while the program sleeps does the browser show its picture and hand it events.
#pragma once

#include <optional>

namespace velmora {

class PauseClock {
 public:
  PauseClock(double maxOverrun, double maxAwake) : maxOverrun_(maxOverrun), maxAwake_(maxAwake) {}

  // Whole milliseconds to sleep for a pause of `ms` beginning at `now` (seconds), or
  // nothing when earlier sleeps overran by the whole pause and the last one was recent.
  std::optional<int> Begin(double now, int ms);
  // The sleep Begin asked for ended at `now`.
  void End(double now);

 private:
  double maxOverrun_, maxAwake_;
  double overrun_ = 0;  // what sleeps overran and pauses have not made up (below 0: owed)
  double due_ = 0;      // when the sleep asked for should end
  double woke_ = 0;     // when the last sleep ended
};

}  // namespace velmora
