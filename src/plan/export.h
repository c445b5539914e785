// Plan files: the whole layout as a PNG picture, or on paper as PDF pages or one SVG sheet.
#pragma once

#include <cstdint>
#include <string>

#include "plan/pages.h"
#include "plan/picture.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

enum class PlanFormat { Png, Svg, Pdf };
// By the name's ending, in any letter case: ".svg", ".pdf", anything else PNG.
PlanFormat PlanFormatOf(const std::string& path);

struct PlanOptions {
  int32_t Width = kPlanDefaultSide;  // PNG: pixels of the larger side
  std::string Paper = "A4";          // PDF and SVG: a name FindPaper knows
  PaperOrientation Orientation = PaperOrientation::Fit;
  double Ratio = 0;                  // 1:Ratio; 0 = the largest round ratio that fits one page
  uint32_t Layers = 0;               // PlanLayer bits; 0 = the format's default
  std::string Title;                 // the layout's name
};

// What an export made, for its message.
struct PlanResult {
  double Ratio = 0;  // PDF and SVG
  int Pages = 0;     // PDF pages (1 for SVG and PNG)
  int LeftOut = 0;   // labels without a free spot
};
// "1:5000 on A4, 3 pages, 2 labels left out"; "4096 x 2048 pixels" for a PNG.
std::string PlanSummary(PlanFormat format, const PlanOptions& opt, const PlanResult& result, int32_t width,
                        int32_t height);

// Writes the plan to path in the format its name gives. The file is replaced only once it
// is complete. False with `error` set for an empty layout, too many pages or a file that
// cannot be written; `summary` describes what was written.
bool ExportPlan(World& w, const Control& g, const std::string& path, const PlanOptions& opt, std::string& summary,
                std::string& error);

// The date printed on plans, "YYYY-MM-DD" in UTC: SOURCE_DATE_EPOCH when it is set (so
// the same layout gives the same file), else today.
std::string PlanDate();

// The PNG, drawn and written `rows` rows at a time.
bool WritePlanPng(World& w, const Control& g, const PlanLayout& plan, const std::string& path, int32_t rows);

}  // namespace velmora
