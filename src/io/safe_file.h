// Replacing a file without ever leaving it half written.
#pragma once

#include <functional>
#include <string>

#include "world/ui.h"

namespace velmora {

// Writes content to a temporary file beside the file it replaces (created exclusively,
// with that file's permissions), syncs it and renames it over that file. A symbolic
// link at path is written through: its target is replaced, the link stays. Refuses a
// read-only file, a dangling link and anything that is not a regular file. False on
// any failure; the file is then untouched and the temporary file removed.
bool ReplaceFile(const std::string& path, const std::string& content);
// A test seam: hook(tmp, target) is called before each rename of a temporary file into
// place. When it returns false the save stops there as if the program had been killed
// at that moment: the temporary file is left on disk, the file is untouched, and the
// save reports failure. An empty hook removes it.
using BeforeRenameHook = std::function<bool(const std::string& tmp, const std::string& target)>;
void SetBeforeRenameHookForTest(BeforeRenameHook hook);

// "Error - Can't save file " + path on a cleared console, a key press, console cleared.
void ReportSaveError(Ui& ui, const std::string& path);

}  // namespace velmora
