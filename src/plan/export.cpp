// Writing plan files. The PNG is drawn and written in bands of rows, each band drawn with
// extra rows above and below so that nothing drawn near a band's edge is cut off.
#include "plan/export.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "io/safe_file.h"
#include "plan/pdf.h"
#include "plan/svg.h"
#include "platform/capabilities.h"
#include "platform/png_stream.h"

namespace velmora {

namespace {

// Turns a layout into one plan file. ExportPlan picks the format from the path and then takes one
// of two routes: a picture is laid out by PlanFor and streamed to disk by WritePlanPng, while a
// paper plan is laid out by PaperPlanFor, built whole in memory as PDF or SVG text and handed to
// ReplaceFile. Both routes fill the same PlanResult, which PlanSummary turns into the message.
constexpr int64_t kBandPixels = int64_t{8} << 20;  // pixels drawn at a time
constexpr int32_t kBandPad = 64;                    // extra rows above and below a band

// `end` must be in lower case, since only the path's letters are lowered. The cast keeps
// std::tolower defined for bytes above 127 where char is signed.
bool EndsWith(const std::string& path, const char* end) {
  const std::string e = end;
  if (path.size() < e.size()) return false;
  return std::equal(e.begin(), e.end(), path.end() - static_cast<std::ptrdiff_t>(e.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

PlanFormat PlanFormatOf(const std::string& path) {
  if (EndsWith(path, ".svg")) return PlanFormat::Svg;
  if (EndsWith(path, ".pdf")) return PlanFormat::Pdf;
  return PlanFormat::Png;
}

std::string PlanDate() {
  std::time_t t = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    const long long v = std::strtoll(epoch, &end, 10);
    // Only a complete number counts: an empty value, trailing letters or a negative number leave
    // the current time in place. The upper limit is the last second of the year 9999, which keeps
    // the year at four digits.
    if (*epoch && *end == '\0' && v >= 0 && v <= 253402300799LL) t = static_cast<std::time_t>(v);
  }
  std::tm tm{};
  gmtime_r(&t, &tm);
  char s[40];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return s;
}

std::string PlanSummary(PlanFormat format, const PlanOptions& opt, const PlanResult& r, int32_t width,
                        int32_t height) {
  std::string s = format == PlanFormat::Png ? std::to_string(width) + " x " + std::to_string(height) + " pixels"
                                            : RatioText(r.Ratio) + " on " + opt.Paper;
  if (format == PlanFormat::Pdf) s += ", " + Plural(r.Pages, "page", "pages");
  if (r.LeftOut > 0) s += ", " + Plural(r.LeftOut, "label", "labels") + " left out";
  return s;
}

bool WritePlanPng(World& w, const Control& g, const PlanLayout& plan, const std::string& path, int32_t rows) {
  // At least one row per band keeps the loop below advancing. The clamp itself needs a Height of 1
  // or more.
  rows = std::clamp(rows, 1, plan.Height);
  PngStream png;
  if (!png.Open(path, plan.Width, plan.Height)) return false;
  Image band(plan.Width, rows + 2 * kBandPad);
  for (int32_t top = 0; top < plan.Height; top += rows) {
    // Row kBandPad of the band is row `top` of the picture, so the first band starts at row -64.
    // With a Height of 1000 and 400 rows, bands are written from 0, 400 and 800, the last one only
    // 200 rows long.
    RenderPlanBand(band, w, g, plan, top - kBandPad);
    if (!png.WriteRows(band, kBandPad, std::min(rows, plan.Height - top))) return false;
  }
  return png.Finish();
}

bool ExportPlan(World& w, const Control& g, const std::string& path, const PlanOptions& opt, std::string& summary,
                std::string& error) {
  const PlanFormat format = PlanFormatOf(path);
  // An unknown ending counts as PNG, so such a name is refused here too when cairo is absent.
  if (!kCairo && format != PlanFormat::Svg) {
    error = "This build draws plans as SVG only (PNG and PDF plans need cairo): " + path;
    return false;
  }
  PlanResult result;
  bool ok;
  // Cleared so that a value left by some earlier call is not reported below as the reason for a
  // failure.
  errno = 0;
  if (format == PlanFormat::Png) {
    PlanLayout plan;
    if (!PlanFor(w, opt.Width, opt.Layers ? opt.Layers : kPicturePlanLayers, plan)) {
      error = "Nothing to draw: the layout is empty";
      return false;
    }
    // A picture 4096 pixels wide gets 2048 rows a band; one wider than 131072 pixels stays at the
    // minimum of 64.
    const auto rows = static_cast<int32_t>(std::max<int64_t>(64, kBandPixels / plan.Width));
    ok = WritePlanPng(w, g, plan, path, rows);
    result.Pages = 1;
    result.LeftOut = plan.LeftOut;
    summary = PlanSummary(format, opt, result, plan.Width, plan.Height);
  } else {
    const PaperSize* paper = FindPaper(opt.Paper);
    PaperPlan plan;
    if (!paper || !PaperPlanFor(w, *paper, opt.Orientation, opt.Ratio, opt.Layers ? opt.Layers : kPaperPlanLayers,
                                plan)) {
      error = paper ? "Nothing to draw: the layout is empty" : "Unknown paper " + opt.Paper;
      return false;
    }
    // The SVG is the same pages side by side on one sheet: it is bounded alike.
    const int64_t pages = plan.Sheet.Pages();
    // PaperPlanFor also returns true for an oversized sheet, but without placing labels, so this
    // test has to come before anything is written.
    if (pages > kMaxPlanPages) {
      // The sheet counts up to a million pages each way.
      const bool huge = plan.Sheet.Cols >= 1000000 || plan.Sheet.Rows >= 1000000;
      error = RatioText(plan.Sheet.Ratio) + " on " + opt.Paper + " needs " +
              (huge ? std::string("over a million") : std::to_string(pages)) + " pages, more than " +
              std::to_string(kMaxPlanPages) + ": choose a ratio 1:N with a larger N";
      return false;
    }
    plan.Title = opt.Title;
    plan.Date = PlanDate();
    // The overview adds a page only when there are several: 6 sheet pages make a PDF of 7, a
    // single page stays 1.
    result = {plan.Sheet.Ratio, format == PlanFormat::Pdf ? static_cast<int>(pages > 1 ? pages + 1 : 1) : 1,
              plan.LeftOut};
    std::string content;
    // The discarded branch is still compiled but does not need PlanPdf to be defined.
    if constexpr (kCairo) content = format == PlanFormat::Pdf ? PlanPdf(w, plan) : PlanSvg(w, plan);
    else content = PlanSvg(w, plan);
    // Empty content counts as a failure and never reaches ReplaceFile.
    ok = !content.empty() && ReplaceFile(path, content);
    summary = PlanSummary(format, opt, result, 0, 0);
  }
  // The system's reason when there is one (a full disk, no permission, no such folder).
  if (!ok) error = "Can't write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
  return ok;
}

}  // namespace velmora
