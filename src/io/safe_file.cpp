#include "io/safe_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace velmora {

bool ReplaceFile(const std::string& path, const std::string& content) {
  return WriteFileSafely(path, [&](std::FILE* f) {
    return std::fwrite(content.data(), 1, content.size(), f) == content.size();
  });
}

std::string SaveFailureReason(const std::string& path) {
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
