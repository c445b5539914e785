// The model file "trainmod.txt".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "world/control.h"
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
void LoadModelFile(World& w, const Control& g, Ui& ui, const std::string& name);
// The same from a text already read (a recovered autosave: the bytes its check read).
void LoadModelText(World& w, Ui& ui, const std::string& text);

}  // namespace velmora
