// What the program remembers between runs: a small text file in the user's config
// directory, one "key value" line per setting. Today it holds how the window shows
// its picture ("scaling whole" or "scaling fill", switched by F11).
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/window_fit.h"

namespace velmora {

struct Settings {
  Scaling Shown = Scaling::Whole;
};

// $XDG_CONFIG_HOME/velmora/settings.txt when that is an absolute path, else
// $HOME/.config/velmora/settings.txt; "" when neither gives one. Null pointers are unset
// variables.
std::string SettingsPath(const char* xdgConfigHome, const char* home);
// The settings of the file; the defaults for a missing file, unknown keys and bad values.
Settings LoadSettings(const std::string& path);
// Writes the file (and its directory) in full; false with `why` (the system's reason)
// when it cannot.
bool SaveSettings(const std::string& path, const Settings& settings, std::string& why);

// The window with the remembered scaling and the program's icon; F11 writes the new
// scaling back at once. A settings file that can't be written is said on stderr and in
// `notice`, which the program shows on its status line.
std::unique_ptr<Platform> OpenWindow(int scale, std::string& error, std::shared_ptr<std::string> notice);

}  // namespace velmora
