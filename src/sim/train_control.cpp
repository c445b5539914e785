/*
 * Turns signal texts and user commands into changes of a train's control bits, target speed,
 * speed, size or segment. Signals and the two toggles mostly leave requests behind: StepTrain
 * works them off by one unit of speed per step, then calls ReadSignal for each segment the front
 * enters. The user's commands go through Controlled, which yields null for a slot that is out of
 * range or empty.
 */
#include "sim/train_control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "world/turnouts.h"
#include "world/view.h"

namespace velmora {

namespace {

Train* Controlled(World& w, const Control& g) {
  if (g.Ctrl < 1 || g.Ctrl > kMaxSlot) return nullptr;
  return w.Trains[g.Ctrl].get();
}

// Switches the first turnout among the train's own segment and the 100 that follow it
// along Next (forward) or Prev links.
void SwitchFirstTurnout(Train& t, bool forward) {
  TrackSegment* s = t.Seg;
  // The limit also ends the search on a closed loop without turnouts.
  for (int k = 0; k <= 100 && s; ++k) {
    if (s->Turnout) {
      SwitchTurnout(*s->Turnout);
      return;
    }
    s = forward ? s->Next : s->Prev;
  }
}

}  // namespace

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal number of s (spaces, sign, digits, fraction, exponent), as text;
// hexadecimal, "inf" and "nan" are not decimal numbers, so "0x3e7" gives "0".
std::string LeadingDecimal(const std::string& s) {
  size_t i = s.find_first_not_of(" \t");
  if (i == std::string::npos) return "";
  const size_t start = i;
  if (s[i] == '+' || s[i] == '-') ++i;
  const size_t digits = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  bool any = i > digits;
  if (i < s.size() && s[i] == '.') {
    const size_t frac = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    // Digits on either side of the point are enough: "5." and ".5" are numbers, "." is not.
    any = any || i > frac;
  }
  if (!any) return "";
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // The exponent is taken only when it has a digit, so "5e+" gives "5" and "5e2x" gives "5e2".
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  return s.substr(start, i - start);
}

}  // namespace

int64_t SignalSpeed(const std::string& text) {
  if (text.size() <= 6) return 0;
  const std::string number = LeadingDecimal(text.substr(6));
  if (number.empty()) return 0;
  const double v = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(v)) return INT64_MAX;  // beyond any double: ignored like 1000
  // Keeps the value within what int64_t can hold, as converting a larger double is undefined.
  if (std::fabs(v) >= 1e15) return v < 0 ? -1000000000000000 : 1000000000000000;
  // In the default rounding mode ties go to the even number: 2.5 gives 2, 3.5 gives 4.
  return static_cast<int64_t>(std::nearbyint(v));
}

void ReadSignal(Train& t) {
  if (!t.Seg) return;
  const std::string& text = t.Speed > 0 ? t.Seg->SigF : t.Seg->SigR;
  if (t.Control & CtlAssist) {
    if (text == "stop") {
      t.Control |= CtlStop;
      // Clears the old target too, or the train would speed up towards it again once stopped.
      t.TargetSpeed = 0;
    } else if (text == "slow") {
      t.Control |= CtlSlow;
      t.TargetSpeed = 0;
    } else if (text.compare(0, 6, "speed:") == 0) {
      const int64_t n = SignalSpeed(text);
      // A signal gives its speed in the direction of travel, so "speed:40" read while running
      // backwards sets -40, which ControlSpeed multiplies by 5 to aim at -200. Numbers beyond
      // +-999 leave the target as it was; 0 clears it, and the train then holds its present speed.
      if (n > -1000 && n < 1000) t.TargetSpeed = static_cast<int32_t>(t.Speed > 0 ? n : -n);
    }
  }
  if (text == "crash") {
    t.Control |= CtlCrashed;
    t.TargetSpeed = 0;
  }
}

void ToggleAssist(World& w, const Control& g) {
  if (Train* t = Controlled(w, g)) t->Control ^= CtlAssist;
}

void ToggleStop(World& w, const Control& g) {
  // A second call before the train has halted cancels the stop; ControlSpeed clears the bit itself
  // once Speed is 0.
  if (Train* t = Controlled(w, g)) t->Control ^= CtlStop;
}

void ChangeSpeed(World& w, const Control& g, int delta) {
  if (Train* t = Controlled(w, g)) t->Speed = AddSpeed(t->Speed, delta);
}

void ChangeSize(World& w, const Control& g, int delta) {
  Train* t = Controlled(w, g);
  if (!t) return;
  // Widened so that size + delta cannot overflow. The result stays within 0 .. 100: 98 with delta
  // 5 gives 100, 3 with delta -5 gives 0.
  const int64_t size = t->Size;
  if (delta > 0 && size < 100) t->Size = static_cast<int32_t>(std::min<int64_t>(size + delta, 100));
  if (delta < 0 && size >= 1) t->Size = static_cast<int32_t>(std::max<int64_t>(size + delta, 0));
}

void SwitchTurnoutAhead(World& w, const Control& g) {
  // A standing train counts as facing forward. The comma keeps both calls under the if, and
  // TracksChanged runs even when no turnout was found.
  if (Train* t = Controlled(w, g)) SwitchFirstTurnout(*t, t->Speed >= 0), TracksChanged(w);
}

void SwitchTurnoutBehind(World& w, const Control& g) {
  // The search starts on the train's own segment here as well, so a turnout there is switched by
  // either command.
  if (Train* t = Controlled(w, g)) SwitchFirstTurnout(*t, t->Speed < 0), TracksChanged(w);
}

void BeamTrain(World& w, Control& g) {
  Train* t = Controlled(w, g);
  if (!t) return;
  int slot = g.BeamTrack < 0 || g.BeamTrack > kMaxSlot ? 0 : g.BeamTrack;
  // Starts after the last track used and wraps round, so repeated calls visit the tracks in turn;
  // the kMaxSlot + 1 tries reach the starting slot last.
  for (int tries = 0; tries <= kMaxSlot; ++tries) {
    slot = slot >= kMaxSlot ? 0 : slot + 1;
    // A track without segments has nothing to stand on: pass over it.
    if (w.Tracks[slot] && w.Tracks[slot]->First) {
      g.BeamTrack = slot;
      // Position, X and Y keep their values until the next StepTrain, which carries Position on
      // from this segment.
      t->Seg = w.Tracks[slot]->First;
      return;
    }
  }
}

void ChangeAllSpeeds(World& w, int delta) {
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Trains[i]) w.Trains[i]->Speed = AddSpeed(w.Trains[i]->Speed, delta);
}

void SelectTrain(World& w, Control& g, View& v, int n) {
  if (n < 1 || n > kMaxSlot || !w.Trains[n]) return;
  g.Ctrl = n;
  WatchTrain(v, w, n);
}

void NextTrain(World& w, Control& g) {
  // With no valid selection the search begins at slot 1. The current slot is tried last, so a lone
  // train stays selected, and without trains g.Ctrl is unchanged.
  int i = g.Ctrl < 1 || g.Ctrl > kMaxSlot ? kMaxSlot : g.Ctrl;
  for (int tries = 0; tries < kMaxSlot; ++tries) {
    i = i >= kMaxSlot ? 1 : i + 1;
    if (w.Trains[i]) {
      g.Ctrl = i;
      return;
    }
  }
}

void PrevTrain(World& w, Control& g) {
  // Mirrors NextTrain: from 1 the first slot tried is kMaxSlot.
  int i = g.Ctrl < 1 || g.Ctrl > kMaxSlot ? 1 : g.Ctrl;
  for (int tries = 0; tries < kMaxSlot; ++tries) {
    i = i <= 1 ? kMaxSlot : i - 1;
    if (w.Trains[i]) {
      g.Ctrl = i;
      return;
    }
  }
}

}  // namespace velmora
