// The model file "trainmod.txt".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "world/control.h"
#include "world/log.h"
#include "world/ui.h"
#include "world/world.h"

namespace velmora {

// The model table's entries in slot order (empty slots as null), as the file lists them.
std::vector<const Model*> TableModels(const World& w);
// The file text for these models in this order (null entries and empty code skipped).
std::string ModelFileText(const std::vector<const Model*>& models);
// The same text streamed into file; false when the file took less than was written.
bool WriteModelFile(std::FILE* file, const std::vector<const Model*>& models);
bool SaveModelFile(const World& w, const Control& g, Ui& ui);
// Adds the models of g.DataDir + name (progress on the console). Code that does not read
// as written (a line that is not hex pairs, a byte that is no instruction, an instruction
// cut short) is taken exactly as the reading rules give it, and said once per model with
// the file's line number: on the console, in `log`, and on the status line.
void LoadModelFile(World& w, Control& g, Ui& ui, const std::string& name, const Log& log = Log());
// The same from a text already read (a recovered autosave: the bytes its check read).
void LoadModelText(World& w, Ui& ui, const std::string& text);

}  // namespace velmora
