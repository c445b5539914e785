// The ini command script "trainini.txt" run once at start-up.
#pragma once

#include "world/control.h"
#include "world/ui.h"
#include "world/world.h"

namespace velmora {

enum class IniResult {
  Ok,       // ran (or was missing and defaults stay)
  Fatal,    // unknown command, bad bitmap or malformed number: the program must end
};
// Prints progress on ui's console; on a fatal error waits for a key before returning.
IniResult RunIniScript(World& w, Control& g, View& mainView, Ui& ui);

}  // namespace velmora
