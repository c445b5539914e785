// The plan's painter on cairo: the PDF pages and the text and marks of the PNG plan. The
// caller sets cairo's transform so that one unit is the painter's millimetre.
#pragma once

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "plan/painter.h"

namespace velmora {

// Code page 437 text as UTF-8; control bytes become '?'.
std::string PlanUtf8(const std::string& text);

// Borrows the context without taking a reference, so the context must outlive the painter. Each
// drawing method starts a fresh path and sets its own colour; the round caps and joins and the
// font come from the constructor.
class CairoPainter : public PlanPainter {
 public:
  explicit CairoPainter(cairo_t* cr) : cr_(cr) {
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_select_font_face(cr_, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }
  void Polyline(const std::vector<PaperPoint>& points, double width, uint32_t colour) override {
    // Path reads points[0], so an empty list must not reach it.
    if (points.size() < 2) return;
    Path(points);
    cairo_set_line_width(cr_, width);
    Colour(colour);
    cairo_stroke(cr_);
  }
  void Polygon(const std::vector<PaperPoint>& points, uint32_t fill) override {
    if (points.size() < 3) return;
    Path(points);
    cairo_close_path(cr_);
    Colour(fill);
    cairo_fill(cr_);
  }
  // Puts all polygons in one path and fills once. Under the winding rule overlaps stay filled only
  // if the polygons turn the same way, which ModelOnPaper::Triangle ensures by swapping corners.
  void Shape(const std::vector<std::vector<PaperPoint>>& polygons, uint32_t fill) override {
    cairo_new_path(cr_);
    for (const auto& points : polygons) {
      if (points.size() < 3) continue;
      cairo_move_to(cr_, points[0].X, points[0].Y);
      for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].X, points[i].Y);
      cairo_close_path(cr_);
    }
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    Colour(fill);
    cairo_fill(cr_);
  }
  void Circle(PaperPoint c, double radius, double width, uint32_t colour, uint32_t fill) override {
    cairo_new_path(cr_);
    cairo_arc(cr_, c.X, c.Y, radius, 0, 2 * 3.14159265358979323846);
    if (fill != kNoFill) {
      Colour(fill);
      // Keeps the path, so that the rim can be stroked over the fill.
      cairo_fill_preserve(cr_);
    }
    if (width > 0) {
      cairo_set_line_width(cr_, width);
      Colour(colour);
      cairo_stroke(cr_);
    }
    // With a fill but zero width the preserved path would otherwise linger.
    cairo_new_path(cr_);
  }
  void Text(PaperPoint at, const std::string& text, double size, uint32_t colour, double halo) override {
    const std::string u = PlanUtf8(text);
    cairo_set_font_size(cr_, size);
    cairo_new_path(cr_);
    cairo_move_to(cr_, at.X, at.Y);
    if (halo > 0) {
      cairo_text_path(cr_, u.c_str());
      // A stroke is centred on the outline, so double width leaves `halo` outside the glyphs; the
      // text then covers the inner half.
      cairo_set_line_width(cr_, 2 * halo);
      Colour(HaloColour);
      cairo_stroke(cr_);
      // Stroking cleared the path and with it the current point.
      cairo_move_to(cr_, at.X, at.Y);
    }
    Colour(colour);
    cairo_show_text(cr_, u.c_str());
    cairo_new_path(cr_);
  }
  void Picture(const std::vector<uint32_t>& pixels, int32_t w, int32_t h, const PaperBox& box) override {
    // A surface of cairo's own: the PDF surface may read it after this call returns.
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(img);
      unsigned char* data = cairo_image_surface_get_data(img);
      const int stride = cairo_image_surface_get_stride(img);
      // Row by row, as cairo's stride may exceed w * 4 bytes.
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride, pixels.data() + static_cast<size_t>(y) * w,
                    static_cast<size_t>(w) * 4);
      cairo_surface_mark_dirty(img);
      cairo_save(cr_);
      cairo_translate(cr_, box.X0, box.Y0);
      // One pixel becomes one unit square: 200 pixels across a 50 mm box scale by 0.25.
      cairo_scale(cr_, (box.X1 - box.X0) / w, (box.Y1 - box.Y0) / h);
      cairo_set_source_surface(cr_, img, 0, 0);
      // Keeps pixels as sharp squares when enlarged. The filter belongs to the current source, so
      // it is set after the surface.
      cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr_, 0, 0, w, h);
      cairo_fill(cr_);
      cairo_restore(cr_);
    }
    cairo_surface_destroy(img);
  }
  // Pair each call with Unclip, whose restore also reverts line width, colour and font size set in
  // between. Nested clips intersect.
  void Clip(const PaperBox& b) override {
    cairo_save(cr_);
    cairo_rectangle(cr_, b.X0, b.Y0, b.X1 - b.X0, b.Y1 - b.Y0);
    cairo_clip(cr_);
  }
  void Unclip() override { cairo_restore(cr_); }

  uint32_t HaloColour = 0xFFFFFF;

 private:
  void Path(const std::vector<PaperPoint>& points) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].X, points[i].Y);
  }
  void Colour(uint32_t c) {
    // Splits 0xRRGGBB into fractions: 0xFF8080 gives 1.0, 0.502, 0.502.
    cairo_set_source_rgb(cr_, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
  }
  cairo_t* cr_;
};

}  // namespace velmora
