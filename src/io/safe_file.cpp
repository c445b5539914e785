#include "io/safe_file.h"

namespace velmora {

bool ReplaceFile(const std::string& path, const std::string& content) {
  return WriteFileSafely(path, [&](std::FILE* f) {
    return std::fwrite(content.data(), 1, content.size(), f) == content.size();
  });
}

void ReportSaveError(Ui& ui, const std::string& path) {
  ui.ConsoleClear();
  ui.ConsolePrint("Error - Can't save file " + path);
  ui.WaitKey();
  ui.ConsoleClear();
}

}  // namespace velmora
