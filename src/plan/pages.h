// The plan on paper: the sheet with its labels, its pages, and each page drawn through
// the painter.
#pragma once

#include <string>
#include <vector>

#include "plan/labels.h"
#include "plan/painter.h"
#include "plan/sheet.h"

namespace velmora {

// Everything the plan's writers share: the sheet, the labels placed on it, what is drawn.
struct PaperPlan {
  PlanSheet Sheet;
  PlanSheet Overview;        // the whole drawing on one page, for a plan of several pages
  uint32_t Layers = kPaperPlanLayers;
  std::string Title, Date;   // layout name, "YYYY-MM-DD"
  std::vector<PlanLabel> Labels;  // train numbers first, then names (none on the overview)
  int LeftOut = 0;           // labels without a free spot on the main sheet
};
// The plan of the layout; false for an empty layout.
bool PaperPlanFor(const World& w, const PaperSize& paper, PaperOrientation orientation, double ratio,
                  uint32_t layers, PaperPlan& out);

// One printed page: its size and the part of the drawing its map window shows.
struct PlanPage {
  double Width = 0, Height = 0;  // mm
  PaperBox Window;               // on the page
  PaperPoint View;               // drawing point at the window's corner
  std::string Label;             // "B3"; empty for a plan on one page
  int64_t Number = 0;            // 1.. among the sheet's pages in their order, row by row
};
// The pages of a PDF: the overview first when the sheet has several pages, then the
// pages row by row. `whole` gives one page of the whole drawing instead (the SVG).
std::vector<PlanPage> PlanPages(const PaperPlan& plan, bool whole);
// Draws page `index` of `pages` (PlanPages of the plan) through the painter.
void DrawPlanPage(PlanPainter& painter, const World& w, const PaperPlan& plan, const std::vector<PlanPage>& pages,
                  size_t index);

}  // namespace velmora
