/*
 * Chooses the directories for the program's data and pictures. Both choices hinge on whether the
 * sample data is found relative to the running executable: without it, the data stays in ./data/
 * and pictures go to the caller's directory. Otherwise DefaultDataDir derives a per-user path from
 * the environment and seeds it before returning it, while PicturesDir asks the desktop's setting
 * first and falls back to HOME.
 */
#include "app/data_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// <prefix>/share/velmora/data/ of the running program when it is installed (as
// <prefix>/games/velmora, or <prefix>/bin/velmora); "" otherwise.
std::string InstalledSampleDir() {
  std::error_code ec;
  // The link gives the executable's real path, whatever the working directory or argv[0]:
  // /usr/games/velmora leads to /usr/share/velmora/data.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path sample = exe.parent_path().parent_path() / "share" / "velmora" / "data";
  const fs::path bin = exe.parent_path().filename();
  if ((bin != "games" && bin != "bin") || !fs::is_regular_file(sample / "trainini.txt", ec)) return {};
  return WithSlash(sample.string());
}

// The first line xdg-user-dir prints for PICTURES; "" when it is missing or fails.
std::string XdgPicturesDir() {
  std::FILE* p = popen("xdg-user-dir PICTURES 2>/dev/null", "r");
  if (!p) return {};
  char line[4096];
  std::string dir;
  if (std::fgets(line, sizeof line, p)) dir = line;
  // popen succeeds even when the command doesn't exist, since the shell itself starts; only the
  // exit status tells, and then any line read is dropped.
  if (pclose(p) != 0) return {};
  while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
  return dir;
}

}  // namespace

std::string UserPicturesDir(const std::string& xdgPictures, const char* home) {
  const std::string homeDir = home && home[0] == '/' ? WithSlash(home) : std::string();
  // Both sides end in '/' here, so "/home/u" and "/home/u/" count as the same directory.
  if (!xdgPictures.empty() && xdgPictures[0] == '/' && WithSlash(xdgPictures) != homeDir)
    return WithSlash(xdgPictures) + "Velmora/";
  if (homeDir.empty()) return {};
  return homeDir + "Pictures/Velmora/";
}

std::string PicturesDir(const std::string& dataDir) {
  // Tested first, so a run from the build tree never starts xdg-user-dir.
  if (InstalledSampleDir().empty()) return dataDir;
  const std::string dir = UserPicturesDir(XdgPicturesDir(), std::getenv("HOME"));
  return dir.empty() ? dataDir : dir;
}

std::string UserDataDir(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && xdgDataHome[0] == '/') return WithSlash(xdgDataHome) + "velmora/";
  if (home && home[0] == '/') return WithSlash(home) + ".local/share/velmora/";
  return {};
}

bool SeedDataDir(const std::string& from, const std::string& to, std::string& error) {
  std::error_code ec;
  // symlink_status doesn't follow links, so even a dangling link at `to` counts as existing and is
  // left alone.
  if (fs::exists(fs::symlink_status(to, ec))) return true;
  fs::create_directories(to, ec);
  if (ec) {
    error = "can't create " + to + ": " + ec.message();
    return false;
  }
  fs::permissions(to, fs::perms::owner_all, ec);  // private, as user data directories are
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    if (!e.is_regular_file(ec)) continue;
    // A file already there is skipped without setting ec, so it doesn't end the loop as an error.
    fs::copy_file(e.path(), fs::path(to) / e.path().filename(), fs::copy_options::skip_existing, ec);
    if (ec) break;
  }
  if (ec) {
    error = "can't copy the sample data from " + from + " to " + to + ": " + ec.message();
    return false;
  }
  return true;
}

std::string DefaultDataDir() {
  const std::string sample = InstalledSampleDir();
  if (sample.empty()) return "./data/";
  const std::string dir = UserDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (dir.empty()) {
    std::fprintf(stderr, "velmora: neither HOME nor XDG_DATA_HOME is set; using ./data/\n");
    return "./data/";
  }
  std::string error;
  if (!SeedDataDir(sample, dir, error)) std::fprintf(stderr, "velmora: %s\n", error.c_str());
  return dir;
}

}  // namespace velmora
