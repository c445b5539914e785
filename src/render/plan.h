// The plan: the whole layout as one picture, drawn by RenderView through a view that
// covers the layout's bounding box (large pictures in bands of rows), and the plan on
// paper: a ratio, pages, and the layout drawn in millimetres of paper through PlanCanvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

inline constexpr int32_t kPlanDefaultSide = 4096;  // pixels of the larger side
inline constexpr int32_t kPlanMinSide = 256;
inline constexpr int32_t kPlanMaxSide = 16384;

// Page furniture, mm of paper.
inline constexpr double kSheetMargin = 10;   // paper edge to the map window
inline constexpr double kSheetOverlap = 10;  // map shown on both of two neighbouring pages
inline constexpr double kSheetStrip = 16;    // title block and scale bar below the map window
inline constexpr double kSheetInset = 5;     // room around the layout inside the window
inline constexpr double kNameSize = 3;       // track names
inline constexpr double kNumberSize = 2.5;   // train numbers
inline constexpr double kRailWidth = 0.35;

struct PaperPoint {
  double X = 0, Y = 0;
};
struct PaperBox {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  bool Overlaps(const PaperBox& o) const { return X0 < o.X1 && o.X0 < X1 && Y0 < o.Y1 && o.Y0 < Y1; }
};

// A label to place beside its anchor: set by PlaceLabels.
struct PlanLabel {
  std::string Text;     // code page 437
  double Size = kNameSize;
  PaperPoint Anchor;    // drawing mm
  double Reach = 1;     // distance kept from the anchor, mm
  bool Shown = false;   // placed
  PaperPoint At;        // baseline start of the placed text
  PaperBox Box() const;  // the text with its halo
};
// Width of text in the plan's font (a monospace face: 0.6 em per letter).
double PlanTextWidth(const std::string& text, double size);
// Places each label in turn at the first of its candidate spots (right, left, above,
// below and the four corners, close by and then twice as far) whose box lies within
// `within` and meets no label placed before and no box in `taken`, preferring spots that
// also miss every box in `avoid` (the track lines); returns how many found no free spot
// (left out, Shown false).
int PlaceLabels(std::vector<PlanLabel>& labels, const std::vector<PaperBox>& taken, const PaperBox& within,
                const std::vector<PaperBox>& avoid = {});

// World box, inclusive, in world units.
struct WorldBox {
  int64_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  bool Empty = true;
};

// How the plan's pixels meet the world: pixel x = OffX + world x / Scale.
struct PlanLayout {
  int32_t Width = 0, Height = 0;  // picture size in pixels
  int32_t Margin = 0;             // pixels between the picture's edge and the layout box
  int32_t Scale = 1;              // world units per pixel
  int32_t OffX = 0, OffY = 0;
  WorldBox Box;                   // the layout box the picture frames
  uint32_t Layers = 0;            // PlanLayer bits drawn
  std::vector<PlanLabel> Labels;  // names and train numbers, in pixels / PictureUnit()
  int LeftOut = 0;                // labels without a free spot
  // Pixels per millimetre of the marks: sized as on paper 400 mm across the larger side,
  // but never so small that a name is less than 11 pixels tall.
  double PictureUnit() const {
    const double unit = (Width > Height ? Width : Height) / 400.0;
    return unit > 11 / kNameSize ? unit : 11 / kNameSize;
  }
};

// Track segment start points and roots, turnouts, train points, item boxes (the square
// on A->B that the model drawing fills); empty for a world without any of them.
WorldBox LayoutBounds(const World& w);
// The layout box and the picture whose larger side is `largerSide` pixels around it, with
// a margin of a 32nd of that side, so the framing is the same at every size; its labels
// placed. False for an empty layout.
bool PlanFor(const World& w, int32_t largerSide, uint32_t layers, PlanLayout& out);

// The picture's rows [top, top + band.Height): ground, then of its layers the map bitmaps,
// the grid, tracks with turnouts, trains with their numbers, items and the track names;
// the scale bar and the north arrow. Text and marks are sized in proportion to the
// picture's width. band is band.Width >= Width wide.
void RenderPlanBand(Image& band, World& w, const Control& g, const PlanLayout& plan, int32_t top);

// [SECTION] The plan on paper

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

// Paper drawing; coordinates in mm from the page's top-left corner, colours 0xRRGGBB.
class PlanCanvas {
 public:
  virtual ~PlanCanvas() = default;
  virtual void Polyline(const std::vector<PaperPoint>& points, double width, uint32_t colour) = 0;
  virtual void Polygon(const std::vector<PaperPoint>& points, uint32_t fill) = 0;
  // An outline of `width` in `colour` when width > 0; filled with `fill` unless kNoFill.
  virtual void Circle(PaperPoint centre, double radius, double width, uint32_t colour, uint32_t fill) = 0;
  // Text from its baseline start; with a white halo `halo` mm wide when halo > 0.
  virtual void Text(PaperPoint at, const std::string& text, double size, uint32_t colour, double halo) = 0;
  // A picture of w x h pixels (0x00RRGGBB, row by row) stretched over the box, its pixels
  // kept sharp.
  virtual void Picture(const std::vector<uint32_t>& pixels, int32_t w, int32_t h, const PaperBox& box) = 0;
  // Drawing is clipped to the box until Unclip.
  virtual void Clip(const PaperBox& box) = 0;
  virtual void Unclip() = 0;
  // A named group of what follows (SVG ids); EndGroup closes it.
  virtual void Group(const std::string&) {}
  virtual void EndGroup() {}
};
inline constexpr uint32_t kNoFill = 0xFF000000;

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
};
// The pages of a PDF: the overview first when the sheet has several pages, then the
// pages row by row. `whole` gives one page of the whole drawing instead (the SVG).
std::vector<PlanPage> PlanPages(const PaperPlan& plan, bool whole);
// Draws page `index` of `pages` (PlanPages of the plan) onto the canvas.
void DrawPlanPage(PlanCanvas& canvas, const World& w, const PaperPlan& plan, const std::vector<PlanPage>& pages,
                  size_t index);

}  // namespace velmora
