// Writing plan files. The PNG is drawn and written in bands of rows, each band drawn with
// extra rows above and below so that nothing drawn near a band's edge is cut off.
#include "io/plan_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "io/safe_file.h"
#include "platform/png_stream.h"

namespace velmora {

namespace {

constexpr int64_t kBandPixels = int64_t{8} << 20;  // pixels drawn at a time
constexpr int32_t kBandPad = 64;                    // extra rows above and below a band

bool EndsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".svg";
}

}  // namespace

bool WritePlanPng(World& w, const Control& g, const PlanLayout& plan, const std::string& path, int32_t rows) {
  rows = std::clamp(rows, 1, plan.Height);
  PngStream png;
  if (!png.Open(path, plan.Width, plan.Height)) return false;
  Image band(plan.Width, rows + 2 * kBandPad);
  for (int32_t top = 0; top < plan.Height; top += rows) {
    RenderPlanBand(band, w, g, plan, top - kBandPad);
    if (!png.WriteRows(band, kBandPad, std::min(rows, plan.Height - top))) return false;
  }
  return png.Finish();
}

bool ExportPlan(World& w, const Control& g, const std::string& path, int32_t largerSide, std::string& error) {
  // The SVG holds no map bitmaps, so only the PNG is framed around them.
  const bool svg = EndsWithSvg(path);
  PlanLayout plan;
  if (!PlanFor(w, largerSide, !svg, plan)) {
    error = "Nothing to draw: the layout is empty";
    return false;
  }
  bool ok;
  if (svg) {
    ok = ReplaceFile(path, PlanSvg(w, g, plan));
  } else {
    const auto rows = static_cast<int32_t>(std::max<int64_t>(64, kBandPixels / plan.Width));
    ok = WritePlanPng(w, g, plan, path, rows);
  }
  if (!ok) error = "Can't write " + path;
  return ok;
}

}  // namespace velmora
