// The world data file "traindat.txt".
#pragma once

#include <string>

#include "world/control.h"
#include "world/log.h"
#include "world/ui.h"
#include "world/world.h"

namespace velmora {

// Writes g.DataDir + "traindat.txt" (through a temporary file, so a failed save keeps
// the previous file). False on failure, reported through ui.
bool SaveDataFile(const World& w, const Control& g, const View& v, Ui& ui);
// Adds the records of g.DataDir + name to the world.
void LoadDataFile(World& w, const Log& log, Control& g, View& v, Ui& ui, const std::string& name);

}  // namespace velmora
