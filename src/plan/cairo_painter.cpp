/*
 * Converts text byte by byte through the code page table, putting '?' where that yields nothing.
 */
#include "plan/cairo_painter.h"

#include "platform/cp437.h"

namespace velmora {

std::string PlanUtf8(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    const std::string u = Cp437ToUtf8(static_cast<unsigned char>(ch));
    out += u.empty() ? "?" : u;
  }
  return out;
}

}  // namespace velmora
