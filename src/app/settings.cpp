#include "app/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "io/safe_file.h"
#include "platform/capabilities.h"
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

bool SaveSettings(const std::string& path, const Settings& settings, std::string& why) {
  if (path.empty()) {
    why = "neither XDG_CONFIG_HOME nor HOME is an absolute path";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  errno = 0;
  if (ReplaceFile(path, std::string("scaling ") + (settings.Shown == Scaling::Fill ? "fill" : "whole") + "\n"))
    return true;
  why = SaveFailureReason(path);
  return false;
}

std::unique_ptr<Platform> OpenWindow(int scale, std::string& error, std::shared_ptr<std::string> notice) {
  if constexpr (!kWindow) {
    error = "this build has no window: run it with --headless";
    return nullptr;
  }
  const std::string path = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  WindowOptions o;
  o.Scale = scale;
  o.Shown = LoadSettings(path).Shown;
  o.Icon = DrawAppIcon(64);
  o.ScalingChanged = [path, notice](Scaling shown) {
    Settings s = LoadSettings(path);
    s.Shown = shown;
    std::string why;
    if (SaveSettings(path, s, why)) return;
    *notice = "Can't write the settings file" + (path.empty() ? std::string() : " " + path) + ": " + why;
    std::fprintf(stderr, "velmora: %s\n", notice->c_str());
  };
  return MakeSdlPlatform(o, error);
}

}  // namespace velmora
