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

// How the layers look: colours, and widths in mm of the page. The default is paper: ink
// on white, rails kRailWidth wide.
struct PlanStyle {
  uint32_t Track = 0x303048, Station = 0x8CC8F0, Root = 0x505060, RootRim = 0x707090;
  uint32_t TurnoutLink = 0xB0A000, TurnoutStraight = 0x20A020, TurnoutTurned = 0x2040E0;
  uint32_t Grid = 0xC8D0E0;
  double RailWidth = kRailWidth;  // each of two rails
  double CentreWidth = 0.5;       // the one line of a track whose rails would run together
  double RailsApart = 0.8;        // rails 2 m apart are drawn apart from this distance on
  double StationWidth = 1.2;      // at least; a station is 6 m wide where that is more
  double LinkWidth = 0.2, RingWidth = 0.25, RootRimWidth = 0.15, ModelLine = 0.15, GridWidth = 0.1;
  double DotMm = 0.1;             // models and maps are drawn as a screen of dots this size shows them
};
// The picture's look, at `unit` pixels per mm: the screen's colours over the ground, no
// line thinner than the paper's or than one pixel, rails at least 2 pixels wide, and
// models and maps at a pixel's level of detail.
PlanStyle PictureStyle(double unit);

// The layers of `layers` that lie in the window, bottom to top: maps, grid, items,
// tracks with turnouts and roots, trains.
void DrawPlanLayers(PlanPainter& c, const World& w, uint32_t layers, const PageMap& m, const WorldWindow& win,
                    const PlanStyle& style = {});
// The placed labels with their halos.
void DrawPlanLabels(PlanPainter& c, const std::vector<PlanLabel>& labels, const PageMap& m);

}  // namespace velmora
