// Signals, the driver assistant and the user's train commands.
#pragma once

#include "world/control.h"
#include "world/world.h"

namespace velmora {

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
