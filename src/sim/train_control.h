// Signals, the driver assistant and the user's train commands.
#pragma once

#include <cstdint>
#include <string>

#include "world/control.h"
#include "world/world.h"

namespace velmora {

// Speeds are kept within +-2147483647 so that turning round never overflows.
inline constexpr int32_t kMaxSpeed = 2147483647;
inline int32_t AddSpeed(int32_t speed, int64_t delta) {
  const int64_t s = static_cast<int64_t>(speed) + delta;
  return static_cast<int32_t>(s > kMaxSpeed ? kMaxSpeed : s < -kMaxSpeed ? -kMaxSpeed : s);
}
inline int32_t ReverseSpeed(int32_t speed) { return AddSpeed(0, -static_cast<int64_t>(speed)); }

// The number of a "speed:" signal: the leading number after the six characters, read
// like strtod and rounded half to even; 0 when there is none.
int64_t SignalSpeed(const std::string& text);

// Applies the signal of the segment just entered: SigF when Speed > 0, else SigR.
// "stop", "slow", "speed:" N only with CtlAssist; "crash" always.
void ReadSignal(Train& t);

// Operations on the controlled train g.Ctrl; each does nothing when g.Ctrl is 0 or empty.
void ToggleAssist(World& w, const Control& g);
void ToggleStop(World& w, const Control& g);
void ChangeSpeed(World& w, const Control& g, int delta);
void ChangeSize(World& w, const Control& g, int delta);
void SwitchTurnoutAhead(World& w, const Control& g);
void SwitchTurnoutBehind(World& w, const Control& g);
void BeamTrain(World& w, Control& g);

void ChangeAllSpeeds(World& w, int delta);
void SelectTrain(World& w, Control& g, View& v, int n);
void NextTrain(World& w, Control& g);
void PrevTrain(World& w, Control& g);

}  // namespace velmora
