// The track editor: commands that arrive with the "(e)" prefix in g.Cmd.
#pragma once

#include <string>

#include "world/control.h"
#include "world/log.h"
#include "world/ui.h"
#include "world/world.h"

namespace velmora {

// "e" with a track selected: enter the editor (g.Cmd becomes "(e)").
void EnterEditor(World& w, Control& g);
// Opens track `index` in the editor (a click on a track root while editing).
void EditTrackAt(World& w, Control& g, int index);
// Runs the editor command that g.Cmd names exactly ("(e)o", "(e)+", "(e)\xFFR", "(e)e",
// ...); returns false when g.Cmd is not an editor command.
bool RunEditorCommand(World& w, const Log& log, Control& g, View& v, Ui& ui);

}  // namespace velmora
