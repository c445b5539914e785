// The model file "trainmod.txt".
#pragma once

#include <string>

#include "world/control.h"
#include "world/ui.h"
#include "world/world.h"

namespace velmora {

bool SaveModelFile(const World& w, const Control& g, Ui& ui);
void LoadModelFile(World& w, const Control& g, Ui& ui, const std::string& name);

}  // namespace velmora
