/*
 * Detects whether a file on disk is still the one last read or written, asks before a changed one
 * is replaced, and explains failed saves. KnownFiles keeps a stamp per path and compares it with a
 * fresh one from StampOf at each question. ConfirmReplace therefore has to run before the write,
 * and the new stamp has to be recorded after it.
 */
#include "io/safe_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace velmora {

FileStamp StampOf(const std::string& path) {
  struct stat st;
  // c_str() would end at an embedded NUL and name a different file, so such a path counts as
  // missing, as does one that stat fails on.
  if (path.find('\0') != std::string::npos || stat(path.c_str(), &st) != 0) return {};
  return {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<uint64_t>(st.st_size), int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

bool KnownFiles::ChangedElsewhere(const std::string& path) const {
  const auto it = files_.find(path);
  return it != files_.end() && !(it->second.Stamp == StampOf(path));
}

bool KnownFiles::OwnUnchanged(const std::string& path) const {
  const auto it = files_.find(path);
  return it != files_.end() && it->second.Written && it->second.Stamp == StampOf(path);
}

bool ConfirmReplace(const KnownFiles& known, Ui& ui, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (!known.ChangedElsewhere(path)) continue;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // The first answer other than "y" refuses the whole set, and later paths are not asked about.
    if (ui.AskYesNo(name + " was changed by another program since it was read. Replace it?") != "y") return false;
  }
  return true;
}

bool ReplaceFile(const std::string& path, const std::string& content) {
  return WriteFileSafely(path, [&](std::FILE* f) {
    return std::fwrite(content.data(), 1, content.size(), f) == content.size();
  });
}

std::string SaveFailureReason(const std::string& path) {
  // Must come first, because the filesystem calls below may change errno.
  if (errno != 0) return std::strerror(errno);
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return "the file could not be written";
  if (!fs::is_regular_file(st)) return "not a regular file";
  if ((st.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none)
    return "the file is read-only";
  return "the file could not be written";
}

void ReportSaveError(Ui& ui, const std::string& path) {
  ui.ConsoleClear();
  ui.ConsolePrint("Error - Can't save file " + path);
  ui.WaitKey();
  ui.ConsoleClear();
}

}  // namespace velmora
