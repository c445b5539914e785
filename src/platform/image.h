// Off-screen images and the software drawing primitives.
//
// Pixels are 32-bit 0x00RRGGBB, row r starts at Data() + r * Pitch bytes. All drawing is
// clipped to the image. Fractional coordinates become pixels by rounding half away from
// zero (RoundHalfAway). The 640 x 480 window is an Image like any other.
//
// An image either owns its pixels (Pixels; rows packed unless it took another image's
// Pitch, as the layers of a view do) or is a view of a rectangle of another image's
// pixels (SubImage: Pixels empty, the other's Pitch), so that a view of the layout can be
// drawn straight into its place in the window. Drawing into a view touches only the
// pixels of its rectangle; a view must not outlive the image it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

inline constexpr uint32_t kTransparent = 0xFF00FF;  // skipped by BlitAlpha; default fill

struct Image {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Pitch = 0;  // bytes per row
  std::vector<uint32_t> Pixels;  // the image's own pixels; empty in a view

  Image() = default;
  Image(int32_t w, int32_t h, uint32_t fill = kTransparent);

  // The first pixel: the own pixels, or the viewed image's.
  uint32_t* Data() { return view_ ? view_ : Pixels.data(); }
  const uint32_t* Data() const { return view_ ? view_ : Pixels.data(); }
  uint32_t* Row(int32_t y) { return Data() + static_cast<size_t>(y) * (Pitch / 4); }
  const uint32_t* Row(int32_t y) const { return Data() + static_cast<size_t>(y) * (Pitch / 4); }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  bool IsView() const { return view_ != nullptr; }
  // Pixels from the first of the first row to the last of the last row, gaps between the
  // rows of a view included: what an offset from Data() may reach.
  size_t Span() const {
    return Width <= 0 || Height <= 0 ? 0 : static_cast<size_t>(Height - 1) * (Pitch / 4) + Width;
  }

  friend Image SubImage(Image& whole, int32_t x, int32_t y, int32_t w, int32_t h);

 private:
  uint32_t* view_ = nullptr;
};

// A view of the rectangle of `whole` with its top-left corner at (x, y), w x h pixels,
// clipped to `whole` (an empty image when nothing is left). A copy of a view is a view of
// the same pixels.
Image SubImage(Image& whole, int32_t x, int32_t y, int32_t w, int32_t h);

void Fill(Image& img, uint32_t color);
void SetPixel(Image& img, double x, double y, uint32_t color);
// Colour at (x, y); 0 outside the image.
uint32_t GetPixel(const Image& img, int32_t x, int32_t y);

// Line with a 16-bit style mask: the pixel k steps from (x1, y1) uses bit 15 - (k mod 16);
// a clear bit leaves the pixel untouched. 0xFFFF is solid. Cost is bounded by the part of
// the line inside the image, however far away its end points lie.
void DrawLine(Image& img, double x1, double y1, double x2, double y2, uint32_t color,
              uint16_t style = 0xFFFF);
// The solid line between two pixels: the same pixels as DrawLine, with less set-up for a
// line that lies inside the image (the many short lines of tracks).
void DrawLinePixels(Image& img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
// Box outline / filled box with (x1, y1) and (x2, y2) as inclusive corners.
void DrawBox(Image& img, double x1, double y1, double x2, double y2, uint32_t color);
void FillBox(Image& img, double x1, double y1, double x2, double y2, uint32_t color);
// Circle outline / filled disc; radius 0 draws the centre pixel.
void DrawCircle(Image& img, double cx, double cy, double radius, uint32_t color);
void FillCircle(Image& img, double cx, double cy, double radius, uint32_t color);

// Opaque copy of src with its top-left corner at (x, y) of dst.
void Blit(Image& dst, const Image& src, int32_t x, int32_t y);
// Constant-alpha blend: each channel dst + ((a + 1) * (src - dst)) / 256 (integer division,
// truncating); source pixels equal to kTransparent are skipped.
void BlitAlpha(Image& dst, const Image& src, int32_t x, int32_t y, int32_t alpha);

}  // namespace velmora
