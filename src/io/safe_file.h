// Replacing a file without ever leaving it half written.
#pragma once

#include <string>

#include "world/ui.h"

namespace velmora {

// Writes content to path + ".tmp", flushes and closes it, then renames it over path.
// False on any failure; path is then untouched and the temporary file removed.
bool ReplaceFile(const std::string& path, const std::string& content);
// "Error - Can't save file " + path on a cleared console, a key press, console cleared.
void ReportSaveError(Ui& ui, const std::string& path);

}  // namespace velmora
