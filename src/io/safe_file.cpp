#include "io/safe_file.h"

#include <unistd.h>

#include <cstdio>

namespace velmora {

bool ReplaceFile(const std::string& path, const std::string& content) {
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

void ReportSaveError(Ui& ui, const std::string& path) {
  ui.ConsoleClear();
  ui.ConsolePrint("Error - Can't save file " + path);
  ui.WaitKey();
  ui.ConsoleClear();
}

}  // namespace velmora
