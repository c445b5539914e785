// The plan's painter: everything on a plan, on paper or in a picture, is drawn through
// this interface, in millimetres from the page's top-left corner, colours 0xRRGGBB.
// CairoPainter serves the PDF and the PNG, SvgPainter the SVG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plan/paper.h"

namespace velmora {

inline constexpr uint32_t kNoFill = 0xFF000000;

class PlanPainter {
 public:
  virtual ~PlanPainter() = default;
  virtual void Polyline(const std::vector<PaperPoint>& points, double width, uint32_t colour) = 0;
  virtual void Polygon(const std::vector<PaperPoint>& points, uint32_t fill) = 0;
  // Polygons filled as one shape (non-zero winding), so that where two meet no seam shows.
  virtual void Shape(const std::vector<std::vector<PaperPoint>>& polygons, uint32_t fill) = 0;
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

}  // namespace velmora
