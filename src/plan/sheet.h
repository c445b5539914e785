// The plan's sheet: the layout box, what a plan shows, papers, ratios, and the layout at
// 1:Ratio on a grid of pages.
#pragma once

#include <cstdint>
#include <string>

#include "plan/paper.h"
#include "world/world.h"

namespace velmora {

// World box, inclusive, in world units.
struct WorldBox {
  int64_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  bool Empty = true;
};

// Track segment start points and roots, turnouts, train points, item boxes (the square
// on A->B that the model drawing fills); empty for a world without any of them.
WorldBox LayoutBounds(const World& w);

// What a plan shows (--plan-layers).
enum PlanLayer : uint32_t {
  PlanTracks = 1,  // tracks, stations, turnouts, track roots
  PlanNames = 2,   // track names
  PlanTrains = 4,  // trains and their numbers
  PlanItems = 8,
  PlanMaps = 16,   // map bitmaps
  PlanGrid = 32,   // a grid of round metres
};
inline constexpr uint32_t kPaperPlanLayers = PlanTracks | PlanNames | PlanItems;
inline constexpr uint32_t kPicturePlanLayers = PlanTracks | PlanNames | PlanTrains | PlanItems | PlanMaps;
// "tracks,names,items" -> bits; false with `error` set for an unknown or empty name.
bool ParsePlanLayers(const std::string& list, uint32_t& layers, std::string& error);

struct PaperSize {
  const char* Name;
  double Width, Height;  // mm, portrait
};
// A4, A3, A2, A1, A0, Letter, Tabloid in any letter case; null for anything else.
const PaperSize* FindPaper(const std::string& name);
enum class PaperOrientation { Fit, Portrait, Landscape };

// The layout at 1:Ratio on pages of one paper size. The drawing is the layout's box with
// kSheetInset around it, centred on a grid of Cols x Rows map windows that overlap by
// kSheetOverlap; drawing coordinates are mm of paper from the corner of window A1.
struct PlanSheet {
  PaperSize Paper{};          // as printed: Width x Height after the orientation
  double Ratio = 1;           // world units (mm) per mm of paper
  int Cols = 1, Rows = 1;     // page grid
  double WindowW = 0, WindowH = 0;  // map window of one page, mm
  double OriginX = 0, OriginY = 0;  // world point at the drawing's corner

  PaperPoint ToPaper(double x, double y) const { return {(x - OriginX) / Ratio, (y - OriginY) / Ratio}; }
  double StepX() const { return WindowW - kSheetOverlap; }
  double StepY() const { return WindowH - kSheetOverlap; }
  int64_t Pages() const { return int64_t{Cols} * Rows; }
  double DrawingW() const { return Cols * StepX() + kSheetOverlap; }
  double DrawingH() const { return Rows * StepY() + kSheetOverlap; }
};

// The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least `ratio`.
double RoundRatioAtLeast(double ratio);
// The sheet for `box` on `paper`: at 1:ratio, or with ratio 0 at the largest round ratio
// (1, 2, 2.5, 5 x 10^k) that fits one page. Fit picks the orientation that needs fewer
// pages (or the finer ratio), the box's own shape on a tie.
PlanSheet SheetFor(const WorldBox& box, const PaperSize& paper, PaperOrientation orientation, double ratio);
// "A1", "B3", ..., "AA12": the column as letters, the row as a number from 1.
std::string PageLabel(int col, int row);
// The ratio printed: "1:5000", "1:2.5".
std::string RatioText(double ratio);
// A scale bar of 1, 2 or 5 times a power of ten millimetres, the nearest to `mm` (at
// least 1 mm), and its label: "5 mm", "20 cm", "500 m", "2 km".
int64_t ScaleBarLengthNear(double mm);
std::string LengthText(int64_t mm);
inline constexpr int kMaxPlanPages = 500;

}  // namespace velmora
