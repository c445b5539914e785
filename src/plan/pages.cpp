// The paper plan's pages: the sheet and its labels, the pages of a PDF or the one sheet
// of an SVG, and what each page shows around the map window.
#include "plan/pages.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plan/drawing.h"

namespace velmora {

bool PaperPlanFor(const World& w, const PaperSize& paper, PaperOrientation orientation, double ratio,
                  uint32_t layers, PaperPlan& out) {
  const WorldBox box = LayoutBounds(w);
  if (box.Empty) return false;
  out.Sheet = SheetFor(box, paper, orientation, ratio);
  out.Layers = layers;
  if (out.Sheet.Pages() > kMaxPlanPages) return true;  // refused by the writer: no labels
  out.Labels = PlanLabelsFor(w, out.Sheet, layers, {0, 0, out.Sheet.DrawingW(), out.Sheet.DrawingH()}, out.LeftOut);
  const PlanSheet& s = out.Sheet;
  if (s.Pages() > 1) {
    const WorldBox drawing{static_cast<int64_t>(std::floor(s.OriginX)), static_cast<int64_t>(std::floor(s.OriginY)),
                           static_cast<int64_t>(std::ceil(s.OriginX + s.DrawingW() * s.Ratio)),
                           static_cast<int64_t>(std::ceil(s.OriginY + s.DrawingH() * s.Ratio)), false};
    const bool landscape = s.Paper.Width > s.Paper.Height;
    out.Overview = SheetFor(drawing, paper, landscape ? PaperOrientation::Landscape : PaperOrientation::Portrait, 0);
  }
  return true;
}

std::vector<PlanPage> PlanPages(const PaperPlan& plan, bool whole) {
  const PlanSheet& s = plan.Sheet;
  std::vector<PlanPage> pages;
  if (whole) {
    const double w = s.DrawingW(), h = s.DrawingH();
    pages.push_back({w + 2 * kSheetMargin, h + 2 * kSheetMargin + kSheetStrip,
                     {kSheetMargin, kSheetMargin, kSheetMargin + w, kSheetMargin + h}, {0, 0}, ""});
    return pages;
  }
  const PaperBox window{kSheetMargin, kSheetMargin, kSheetMargin + s.WindowW, kSheetMargin + s.WindowH};
  if (s.Pages() == 1) return {{s.Paper.Width, s.Paper.Height, window, {0, 0}, ""}};
  pages.push_back({s.Paper.Width, s.Paper.Height, window, {0, 0}, ""});  // the overview
  for (int r = 0; r < s.Rows; ++r)
    for (int c = 0; c < s.Cols; ++c)
      pages.push_back({s.Paper.Width, s.Paper.Height, window, {c * s.StepX(), r * s.StepY()}, PageLabel(c, r),
                       int64_t{r} * s.Cols + c + 1});
  return pages;
}

namespace {

constexpr uint32_t kInk = 0x000000, kPageGridInk = 0xD03030;

// The map window's content: the layers, clipped to the window.
void DrawContent(PlanPainter& c, const World& w, const PaperPlan& plan, const PlanSheet& s,
                 const std::vector<PlanLabel>& labels, const PlanPage& page) {
  const PageMap m{s, page.Window.X0 - page.View.X, page.Window.Y0 - page.View.Y};
  // Shapes up to 10 mm of paper outside the window may still reach into it.
  const double reach = 10 * s.Ratio;
  const WorldWindow win{s.OriginX + page.View.X * s.Ratio - reach, s.OriginY + page.View.Y * s.Ratio - reach,
                        s.OriginX + (page.View.X + page.Window.X1 - page.Window.X0) * s.Ratio + reach,
                        s.OriginY + (page.View.Y + page.Window.Y1 - page.Window.Y0) * s.Ratio + reach};
  c.Clip(page.Window);
  DrawPlanLayers(c, w, plan.Layers, m, win);
  DrawPlanLabels(c, labels, m);
  c.Unclip();
}

// The overview's grid of pages, each labelled in its middle.
void DrawPageGrid(PlanPainter& c, const PaperPlan& plan, const PlanPage& page) {
  const PlanSheet& s = plan.Sheet;
  const PageMap m{plan.Overview, page.Window.X0, page.Window.Y0};
  c.Group("pages");
  for (int r = 0; r < s.Rows; ++r)
    for (int col = 0; col < s.Cols; ++col) {
      const double x0 = s.OriginX + col * s.StepX() * s.Ratio, y0 = s.OriginY + r * s.StepY() * s.Ratio;
      const double x1 = x0 + s.WindowW * s.Ratio, y1 = y0 + s.WindowH * s.Ratio;
      c.Polyline({m(x0, y0), m(x1, y0), m(x1, y1), m(x0, y1), m(x0, y0)}, 0.3, kPageGridInk);
      // The label in the middle of the page's own part, the size of the part allowing.
      const PaperPoint a = m(x0, y0), b = m(x1, y1);
      const std::string label = PageLabel(col, r);
      const double size = std::clamp((b.Y - a.Y) / 3, 2.0, 8.0);
      c.Text({(a.X + b.X) / 2 - PlanTextWidth(label, size) / 2, (a.Y + b.Y) / 2 + size * (kLabelAscent - kLabelDescent) / 2}, label,
             size, kPageGridInk, kLabelHalo * size);
    }
  c.EndGroup();
}

// Short lines in the margin continuing the window's edges, to cut the pages along.
void DrawCropMarks(PlanPainter& c, const PaperBox& b) {
  c.Group("crop-marks");
  for (const auto& [x, sx] : {std::pair{b.X0, -1.0}, {b.X1, 1.0}})
    for (const auto& [y, sy] : {std::pair{b.Y0, -1.0}, {b.Y1, 1.0}}) {
      c.Polyline({{x + sx * 1, y}, {x + sx * 7, y}}, 0.15, kInk);
      c.Polyline({{x, y + sy * 1}, {x, y + sy * 7}}, 0.15, kInk);
    }
  c.EndGroup();
}

void DrawNorthArrow(PlanPainter& c, const PaperBox& window) {
  const double cx = window.X1 - 8, top = window.Y0 + 4;
  c.Group("north");
  c.Polygon({{cx, top}, {cx - 2.5, top + 8}, {cx, top + 6.5}, {cx + 2.5, top + 8}}, kInk);
  c.Text({cx - PlanTextWidth("N", 3.5) / 2, top + 12.5}, "N", 3.5, kInk, kLabelHalo * 3.5);
  c.EndGroup();
}

// Below the window: the scale bar and the ratio on the left, the title block on the right.
void DrawStrip(PlanPainter& c, const PaperPlan& plan, const PlanSheet& s, const PlanPage& page, bool overview) {
  const PaperBox& win = page.Window;
  const double y = win.Y1 + 4;
  const int64_t length = ScaleBarLengthNear((win.X1 - win.X0) / 5 * s.Ratio);
  const double barMm = static_cast<double>(length) / s.Ratio;
  c.Group("scale-bar");
  for (int k = 0; k < 4; ++k) {
    const double x0 = win.X0 + barMm * k / 4, x1 = win.X0 + barMm * (k + 1) / 4;
    c.Polygon({{x0, y}, {x1, y}, {x1, y + 1.5}, {x0, y + 1.5}}, k % 2 ? 0xFFFFFF : kInk);
  }
  c.Polyline({{win.X0, y}, {win.X0 + barMm, y}, {win.X0 + barMm, y + 1.5}, {win.X0, y + 1.5}, {win.X0, y}}, 0.15, kInk);
  c.Text({win.X0, y + 5}, "0", 2.5, kInk, 0);
  const std::string len = LengthText(length);
  c.Text({win.X0 + barMm - PlanTextWidth(len, 2.5) / 2, y + 5}, len, 2.5, kInk, 0);
  c.Text({win.X0 + barMm + PlanTextWidth(len, 2.5) / 2 + 4, y + 2.5}, RatioText(s.Ratio), 4, kInk, 0);
  c.EndGroup();
  std::string second = RatioText(s.Ratio) + "  " + plan.Date;
  if (overview)
    second = "Overview " + RatioText(s.Ratio) + ", " + std::to_string(plan.Sheet.Pages()) +
             " pages at " + RatioText(plan.Sheet.Ratio) + "  " + plan.Date;
  else if (!page.Label.empty())
    second = "Page " + page.Label + ", " + std::to_string(page.Number) + " of " + std::to_string(plan.Sheet.Pages()) +
             "  " + second;
  c.Group("title");
  c.Text({win.X1 - PlanTextWidth(plan.Title, 4.5), y + 2.5}, plan.Title, 4.5, kInk, 0);
  c.Text({win.X1 - PlanTextWidth(second, 2.8), y + 8}, second, 2.8, kInk, 0);
  c.EndGroup();
}

}  // namespace

void DrawPlanPage(PlanPainter& c, const World& w, const PaperPlan& plan, const std::vector<PlanPage>& pages,
                  size_t index) {
  if (index >= pages.size()) return;
  const PlanPage& page = pages[index];
  const bool overview = pages.size() > 1 && index == 0;
  const PlanSheet& s = overview ? plan.Overview : plan.Sheet;
  // The overview is for finding the pages: at its small ratio names would only crowd it.
  DrawContent(c, w, plan, s, overview ? std::vector<PlanLabel>{} : plan.Labels, page);
  if (overview) DrawPageGrid(c, plan, page);
  c.Polyline({{page.Window.X0, page.Window.Y0}, {page.Window.X1, page.Window.Y0}, {page.Window.X1, page.Window.Y1},
              {page.Window.X0, page.Window.Y1}, {page.Window.X0, page.Window.Y0}},
             0.3, kInk);
  if (!page.Label.empty()) {
    DrawCropMarks(c, page.Window);
    c.Text({page.Window.X0, page.Window.Y0 - 2.5}, page.Label, 5, kInk, 0);
  }
  DrawNorthArrow(c, page.Window);
  DrawStrip(c, plan, s, page, overview);
}

}  // namespace velmora
