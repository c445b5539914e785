// The plan as a picture: the framing around the layout box, and one band of the picture
// drawn by RenderView with the names and marks through cairo on top.
#include "plan/picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/capabilities.h"
#if VELMORA_CAIRO
#include "plan/cairo_painter.h"
#endif
#include "plan/drawing.h"
#include "render/frame.h"
#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

namespace {

bool FitsInt32(double v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// The picture for box b with larger side `side`: the smallest whole scale that fits the
// box inside the margins, the box centred.
PlanLayout LayoutFor(const WorldBox& b, int32_t side) {
  PlanLayout p;
  p.Box = b;
  p.Margin = side / 32;
  const int64_t avail = side - 2 * int64_t{p.Margin} - 2;
  const int64_t bw = b.MaxX - b.MinX, bh = b.MaxY - b.MinY;
  int64_t scale = std::max<int64_t>(1, (std::max(bw, bh) + avail - 1) / avail);
  for (;; ++scale) {
    const double w = static_cast<double>(bw) / static_cast<double>(scale);
    const double h = static_cast<double>(bh) / static_cast<double>(scale);
    p.Width = bw >= bh ? side : static_cast<int32_t>(std::min<double>(side, std::ceil(w) + 2 * p.Margin + 2));
    p.Height = bw >= bh ? static_cast<int32_t>(std::min<double>(side, std::ceil(h) + 2 * p.Margin + 2)) : side;
    const double offX = p.Width / 2.0 - (static_cast<double>(b.MinX) + static_cast<double>(b.MaxX)) / 2.0 / scale;
    const double offY = p.Height / 2.0 - (static_cast<double>(b.MinY) + static_cast<double>(b.MaxY)) / 2.0 / scale;
    // Far from the origin at a fine scale the offsets leave int32: coarser scales bring them back.
    if (!FitsInt32(offX) || !FitsInt32(offY) || scale > std::numeric_limits<int32_t>::max()) continue;
    p.Scale = static_cast<int32_t>(scale);
    p.OffX = RoundHalfEven(offX);
    p.OffY = RoundHalfEven(offY);
    return p;
  }
}

// The picture as a sheet in its millimetres (pixels / PictureUnit), the picture's
// corner at the drawing's corner.
PlanSheet PictureSheet(const PlanLayout& p) {
  PlanSheet s;
  s.Ratio = p.Scale * p.PictureUnit();
  s.OriginX = -static_cast<double>(p.OffX) * p.Scale;
  s.OriginY = -static_cast<double>(p.OffY) * p.Scale;
  return s;
}

// Bottom left, in the margin: four blocks, white and black in turn, the length above.
// Picture mm.
struct PictureScaleBar {
  int64_t Length;  // world units
  double X0, Y, Len;
  explicit PictureScaleBar(const PlanLayout& p)
      : Length(ScaleBarLengthNear(p.Width / 5.0 * p.Scale)),
        X0(p.Margin / p.PictureUnit()),
        Y((p.Height - p.Margin / 2.0) / p.PictureUnit()),
        Len(static_cast<double>(Length) / p.Scale / p.PictureUnit()) {}
  PaperBox Box() const {
    const double pad = kLabelHalo * kNameSize;
    return {X0 - pad, Y - 1.8 - kLabelAscent * kNameSize - pad,
            X0 + std::max(Len, PlanTextWidth(LengthText(Length), kNameSize)) + pad, Y + 0.75 + pad};
  }
  void Draw(PlanPainter& c) const {
    for (int k = 0; k < 4; ++k) {
      const double a = X0 + Len * k / 4, b = X0 + Len * (k + 1) / 4;
      c.Polygon({{a, Y - 0.75}, {b, Y - 0.75}, {b, Y + 0.75}, {a, Y + 0.75}}, k % 2 ? 0x000000 : 0xFFFFFF);
    }
    c.Polyline({{X0, Y - 0.75}, {X0 + Len, Y - 0.75}, {X0 + Len, Y + 0.75}, {X0, Y + 0.75}, {X0, Y - 0.75}}, 0.2,
               0xFFFFFF);
    c.Text({X0, Y - 1.8}, LengthText(Length), kNameSize, 0xFFFFFF, kLabelHalo * kNameSize);
  }
};

// Top right, in the margin: an arrow pointing up (north: world y grows south) and "N".
struct PictureNorthArrow {
  double H, Text, Cx, Top;
  explicit PictureNorthArrow(const PlanLayout& p)
      // 6 mm tall, or less to stay within the margin of a small picture.
      : H(std::min(6.0, 0.8 * p.Margin / p.PictureUnit())),
        Text(std::min(kNameSize, 0.6 * H)),
        Cx((p.Width - p.Margin) / p.PictureUnit()),
        Top((p.Margin / p.PictureUnit() - H) / 2) {}
  PaperBox Box() const {
    const double pad = kLabelHalo * Text;
    return {Cx - H / 2 - PlanTextWidth("N", Text) - pad, Top - pad, Cx + H / 3 + pad, Top + H + kLabelDescent * Text + pad};
  }
  void Draw(PlanPainter& c) const {
    c.Polygon({{Cx, Top}, {Cx - H / 3, Top + H}, {Cx, Top + H * 5 / 6}, {Cx + H / 3, Top + H}}, 0xFFFFFF);
    c.Text({Cx - H / 2 - PlanTextWidth("N", Text), Top + H}, "N", Text, 0xFFFFFF, kLabelHalo * Text);
  }
};

// Names and train numbers placed in the picture's millimetres, clear of the scale bar and
// the north arrow.
void PlacePictureLabels(const World& w, PlanLayout& p) {
  const double unit = p.PictureUnit();
  p.Labels = PlanLabelsFor(w, PictureSheet(p), p.Layers, {0, 0, p.Width / unit, p.Height / unit}, p.LeftOut,
                           {PictureScaleBar(p).Box(), PictureNorthArrow(p).Box()});
}

// Reference points up to this many pixels outside a band still draw into it (turnout
// rings reach 1000 / Scale + 2 pixels).
constexpr int32_t kBandReach = 1100;

// Tables of the layers a picture leaves out stand aside while RenderView draws.
class LayersAside {
 public:
  LayersAside(World& w, uint32_t layers) : w_(w), layers_(layers) { Swap(); }
  ~LayersAside() { Swap(); }
  LayersAside(const LayersAside&) = delete;
  LayersAside& operator=(const LayersAside&) = delete;

 private:
  void Swap() {
    if (!(layers_ & PlanTracks)) {
      std::swap(w_.Tracks, tracks_);
      std::swap(w_.Turnouts, turnouts_);
    }
    if (!(layers_ & PlanTrains)) std::swap(w_.Trains, trains_);
    if (!(layers_ & PlanItems)) std::swap(w_.Items, items_);
  }
  World& w_;
  uint32_t layers_;
  decltype(World::Tracks) tracks_;
  decltype(World::Turnouts) turnouts_;
  decltype(World::Trains) trains_;
  decltype(World::Items) items_;
};

}  // namespace

bool PlanFor(const World& w, int32_t largerSide, uint32_t layers, PlanLayout& out) {
  const WorldBox box = LayoutBounds(w);
  if (box.Empty) return false;
  out = LayoutFor(box, std::clamp(largerSide, kPlanMinSide, kPlanMaxSide));
  out.Layers = layers;
  PlacePictureLabels(w, out);
  return true;
}

void RenderPlanBand(Image& band, World& w, const Control& g, const PlanLayout& p, int32_t top) {
  View v;
  v.SizeX = std::min(band.Width, p.Width);
  v.SizeY = band.Height;
  v.MarginX = v.MarginY = kBandReach;
  v.Scale = p.Scale;
  v.OffX = p.OffX;
  v.OffY = RoundHalfEven(static_cast<double>(p.OffY) - top);
  v.LandMapActive = (p.Layers & PlanMaps) ? -1 : 0;
  v.GridOn = (p.Layers & PlanGrid) ? -1 : 0;
  // A plain record: nothing selected, no cursor, no overlay lines.
  Control plan;
  plan.GroundColor = g.GroundColor;
  plan.BitmapTime = std::numeric_limits<int32_t>::max();
  {
    // Tracks, turnouts and trains are the plan painter's, below.
    LayersAside aside(w, p.Layers & ~(PlanTracks | PlanTrains));
    RenderView(band, w, plan, v, LayerMarks, [] { return 0.0; });
  }
#if VELMORA_CAIRO  // without cairo no PNG plan is written (ExportPlan refuses it)
  // Tracks and trains, names, numbers, scale bar and arrow through cairo on the band's own
  // pixels; RenderView's pixel (x, y) is the square around the point (x, y).
  const double unit = p.PictureUnit();
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(band.Pixels.data()),
                                                                 CAIRO_FORMAT_RGB24, band.Width, band.Height, band.Pitch);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, 0.5, 0.5 - top);
  cairo_scale(cr, unit, unit);
  {
    CairoPainter c(cr);
    const PlanSheet s = PictureSheet(p);
    // The band's rows in world units, grown by what may reach into them (10 mm of marks).
    const double reach = 10 * s.Ratio;
    const WorldWindow win{s.OriginX - reach, s.OriginY + top * static_cast<double>(p.Scale) - reach,
                          s.OriginX + p.Width * static_cast<double>(p.Scale) + reach,
                          s.OriginY + (top + band.Height) * static_cast<double>(p.Scale) + reach};
    DrawPlanLayers(c, w, p.Layers & (PlanTracks | PlanTrains), PageMap{s, 0, 0}, win, PictureStyle(unit));
    c.HaloColour = 0x000000;
    for (const PlanLabel& l : p.Labels)
      if (l.Shown) c.Text(l.At, l.Text, l.Size, 0xFFFFFF, kLabelHalo * l.Size);
    PictureScaleBar(p).Draw(c);
    PictureNorthArrow(p).Draw(c);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  // Cairo leaves its own bits in the unused top byte of its RGB24 words.
  for (uint32_t& px : band.Pixels) px &= 0xFFFFFF;
#endif
}

}  // namespace velmora
