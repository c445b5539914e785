// Points, boxes and the furniture of the plan on paper, in millimetres of paper.
#pragma once

namespace velmora {

// Page furniture, mm of paper.
inline constexpr double kSheetMargin = 10;   // paper edge to the map window
inline constexpr double kSheetOverlap = 10;  // map shown on both of two neighbouring pages
inline constexpr double kSheetStrip = 16;    // title block and scale bar below the map window
inline constexpr double kSheetInset = 5;     // room around the layout inside the window
inline constexpr double kNameSize = 3;       // track names
inline constexpr double kNumberSize = 2.5;   // train numbers
inline constexpr double kRailWidth = 0.35;
inline constexpr double kRootRadius = 0.8;   // track root marker

struct PaperPoint {
  double X = 0, Y = 0;
};
struct PaperBox {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  bool Overlaps(const PaperBox& o) const { return X0 < o.X1 && o.X0 < X1 && Y0 < o.Y1 && o.Y0 < Y1; }
};

}  // namespace velmora
