#include "world/log.h"

#include <cstdio>

namespace velmora {

bool Log::Create() {
  if (path_.empty()) return true;
  std::FILE* f = std::fopen(path_.c_str(), "wb");
  if (!f) return false;
  std::fputs("###\r\n### Velmora Logfile ###\r\n###\r\n\r\n", f);
  return std::fclose(f) == 0;
}

void Log::Line(const std::string& text) const {
  if (path_.empty()) return;
  std::FILE* f = std::fopen(path_.c_str(), "ab");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fputs("\r\n", f);
  std::fclose(f);
}

}  // namespace velmora
