#include "app/settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "io/safe_file.h"
#include "platform/files.h"
#include "platform/sdl_platform.h"
#include "render/app_icon.h"

namespace velmora {

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
  std::string dir;
  if (xdgConfigHome && xdgConfigHome[0] == '/')
    dir = xdgConfigHome;
  else if (home && home[0] == '/')
    dir = std::string(home) + "/.config";
  else
    return {};
  if (dir.back() != '/') dir += '/';
  return dir + "velmora/settings.txt";
}

Settings LoadSettings(const std::string& path) {
  Settings s;
  std::string text;
  bool whole = true;
  if (path.empty() || !ReadRegularFile(path, text, 65536, whole) || !whole) return s;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "scaling fill") s.Shown = Scaling::Fill;
    if (line == "scaling whole") s.Shown = Scaling::Whole;
  }
  return s;
}

bool SaveSettings(const std::string& path, const Settings& settings) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return false;
  return ReplaceFile(path, std::string("scaling ") + (settings.Shown == Scaling::Fill ? "fill" : "whole") + "\n");
}

std::unique_ptr<Platform> OpenWindow(int scale, std::string& error) {
  const std::string path = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  WindowOptions o;
  o.Scale = scale;
  o.Shown = LoadSettings(path).Shown;
  o.Icon = DrawAppIcon(64);
  o.ScalingChanged = [path](Scaling shown) {
    Settings s = LoadSettings(path);
    s.Shown = shown;
    if (!SaveSettings(path, s)) std::fprintf(stderr, "velmora: can't write the settings file %s\n", path.c_str());
  };
  return MakeSdlPlatform(o, error);
}

}  // namespace velmora
