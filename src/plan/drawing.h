// What a plan shows, drawn through the painter: map bitmaps, grid, items, tracks,
// turnouts, trains and labels, from world units to millimetres of the page.
#pragma once

#include <vector>

#include "plan/labels.h"
#include "plan/painter.h"
#include "plan/sheet.h"

namespace velmora {

// Drawing mm of one sheet -> mm of the page showing it.
struct PageMap {
  const PlanSheet& s;
  double dx, dy;  // page point of drawing point (0, 0)
  PaperPoint operator()(double x, double y) const {
    const PaperPoint p = s.ToPaper(x, y);
    return {p.X + dx, p.Y + dy};
  }
  double Mm(double world) const { return world / s.Ratio; }
};

// The world box a page's window shows, grown by `reachMm` of paper: what lies outside is
// not written onto the page.
struct WorldWindow {
  double X0, Y0, X1, Y1;
  bool Meets(double minX, double minY, double maxX, double maxY) const {
    return minX <= X1 && maxX >= X0 && minY <= Y1 && maxY >= Y0;
  }
};

// The layers of `layers` that lie in the window, bottom to top: maps, grid, items,
// tracks with turnouts and roots, trains.
void DrawPlanLayers(PlanPainter& c, const World& w, uint32_t layers, const PageMap& m, const WorldWindow& win);
// The placed labels with their halos.
void DrawPlanLabels(PlanPainter& c, const std::vector<PlanLabel>& labels, const PageMap& m);

}  // namespace velmora
