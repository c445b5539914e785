// Creating and deleting world objects, and the user commands built on them. Questions
// go through Ui::AskYesNo; only "y" acts.
#pragma once

#include <string>

#include "world/control.h"
#include "world/log.h"
#include "world/ui.h"
#include "world/world.h"

namespace velmora {

void CreateItem(World& w, const Log& log, int index, int32_t ax, int32_t ay, int32_t bx,
                int32_t by, int32_t model, int32_t color, int32_t scaleType);
void DeleteItem(World& w, const Log& log, Control& g, int index);
// Returns the slot tried (1000 when the table is full); the slot may be left empty. The
// train takes `wanted` when that slot (1..999) is free (a load gives the slot the file
// names), else the lowest free one; the log names the slot it takes.
int NewTrain(World& w, const Log& log, int track, int32_t speed, int32_t model, int32_t size,
             int wanted = 0);
void DeleteTrain(World& w, const Log& log, Control& g, View& v, int index);
void DeleteTrack(World& w, const Log& log, Control& g, View& v, int index);
void CleanupWorld(World& w, const Log& log, Control& g, View& v, Ui& ui);

void PlaceTrainOrItem(World& w, const Log& log, Control& g, const View& v, Ui& ui);  // "n"
void DeleteSelected(World& w, const Log& log, Control& g, View& v, Ui& ui);          // Delete
void PlaceNewTrack(World& w, const Log& log, Control& g, const View& v, Ui& ui);     // Insert
void RotateTrack(World& w, const Control& g, int delta);                             // "<" ">"
// Ends a rename of track `index` begun on `oldName`: the name loses the spaces at its
// ends (a saved file would lose them); a name another track has is refused with a
// status message and the old name comes back. Names stay unique, so a save loads whole.
void FinishRename(World& w, Control& g, int index, const std::string& oldName);
void ChangeItemModel(World& w, const Control& g, int delta);                         // "+" "-"

}  // namespace velmora
