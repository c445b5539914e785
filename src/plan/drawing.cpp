// The plan's layers through the painter. Items and trains are traced from their model
// code at the level of detail a screen of 0.1 mm dots would show.
#include "plan/drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "models/model_code.h"
#include "sim/train_motion.h"

namespace velmora {

namespace {

constexpr double kTurnoutRadius = 1.0;  // turnout ring, mm
constexpr uint32_t kInk = 0x000000;

// The train's points P0..; just its front when it stands on no segment.
std::vector<TrainPoint> PointsOf(const Train& t) {
  std::vector<TrainPoint> p;
  if (t.Seg)
    TrainPoints(t, [&](int, TrainPoint q) {
      p.push_back(q);
      return true;
    });
  if (p.empty()) p.push_back({t.X, t.Y});
  return p;
}

// A model's shapes on the page. Triangles of one colour that follow each other are
// filled as one shape: filled one by one, their shared edges would show as seams where
// the painter smooths each edge on its own.
class ModelOnPaper : public ModelShapeSink {
 public:
  ModelOnPaper(PlanPainter& c, const PageMap& m, const PlanStyle& style) : c_(c), m_(m), style_(style) {}
  // Model `model` from A to B, at the level of detail of the style's dots.
  void Trace(const World& w, int32_t ax, int32_t ay, int32_t bx, int32_t by, int model, uint32_t colour) {
    TraceModel(w, ax, ay, bx, by, model, colour, m_.s.Ratio * style_.DotMm, *this);
    Flush();
  }
  void Line(double x1, double y1, double x2, double y2, uint32_t colour) override {
    Flush();
    c_.Polyline({m_(x1, y1), m_(x2, y2)}, style_.ModelLine, colour);
  }
  void Triangle(const std::array<ModelPoint, 3>& p, uint32_t colour) override {
    if (!shape_.empty() && colour != shapeColour_) Flush();
    std::vector<PaperPoint> t{m_(p[0].X, p[0].Y), m_(p[1].X, p[1].Y), m_(p[2].X, p[2].Y)};
    // All turned the same way, so that where two overlap the shape stays filled.
    const double turn = (t[1].X - t[0].X) * (t[2].Y - t[0].Y) - (t[1].Y - t[0].Y) * (t[2].X - t[0].X);
    if (turn < 0) std::swap(t[1], t[2]);
    shape_.push_back(std::move(t));
    shapeColour_ = colour;
  }
  void Circle(double cx, double cy, double r, bool filled, uint32_t colour) override {
    Flush();
    c_.Circle(m_(cx, cy), m_.Mm(r), filled ? 0 : style_.ModelLine, colour, filled ? colour : kNoFill);
  }

 private:
  void Flush() {
    if (shape_.empty()) return;
    c_.Shape(shape_, shapeColour_);
    shape_.clear();
  }
  PlanPainter& c_;
  const PageMap& m_;
  const PlanStyle& style_;
  std::vector<std::vector<PaperPoint>> shape_;  // triangles waiting to be filled
  uint32_t shapeColour_ = 0;
};

void DrawGridLines(PlanPainter& c, const PageMap& m, const WorldWindow& win, const PlanStyle& style) {
  // Lines of a round number of metres about 2 cm apart on paper.
  const double step = static_cast<double>(ScaleBarLengthNear(20 * m.s.Ratio));
  c.Group("grid");
  for (double x = std::ceil(win.X0 / step) * step; x <= win.X1; x += step)
    c.Polyline({m(x, win.Y0), m(x, win.Y1)}, style.GridWidth, style.Grid);
  for (double y = std::ceil(win.Y0 / step) * step; y <= win.Y1; y += step)
    c.Polyline({m(win.X0, y), m(win.X1, y)}, style.GridWidth, style.Grid);
  c.EndGroup();
}

void DrawItemsOnPage(PlanPainter& c, const World& w, const PageMap& m, const WorldWindow& win,
                     const PlanStyle& style) {
  ModelOnPaper sink(c, m, style);
  c.Group("items");
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Item* it = w.Items[i].get();
    if (!it) continue;
    // A model reaches at most 5 |AB| around A.
    const double reach = 5 * std::hypot(static_cast<double>(it->BX) - it->AX, static_cast<double>(it->BY) - it->AY);
    if (!win.Meets(it->AX - reach, it->AY - reach, it->AX + reach, it->AY + reach)) continue;
    sink.Trace(w, it->AX, it->AY, it->BX, it->BY, it->Model, static_cast<uint32_t>(it->Color));
  }
  c.EndGroup();
}

// The points of one rail (side +1 or -1) or of the centre line (side 0), in build order;
// a track whose last segment leads on (a loop, a crossed turnout) ends at that point.
// A segment without a predecessor (a track's first) has no rail offset of its own: its
// rails lie across its own heading, so an open track starts with its rails apart.
std::vector<PaperPoint> TrackLine(const Track& t, const PageMap& m, int side) {
  std::vector<PaperPoint> points;
  auto add = [&](const TrackSegment& s) {
    double across = s.RailSin, along = s.RailCos;
    if (!s.Prev) {
      const double rad = s.Angle * 3.14159265358979323846 / 256.0;
      across = std::sin(rad) * 1000.0;
      along = std::cos(rad) * 1000.0;
    }
    points.push_back(m(s.X + side * across, s.Y - side * along));
  };
  size_t budget = t.Segments.size();
  for (const TrackSegment* s = t.First; s && budget > 0; s = s->BuildNext, --budget) add(*s);
  if (t.Last && t.Last->Next) add(*t.Last->Next);
  return points;
}

void DrawTracksOnPage(PlanPainter& c, const World& w, const PageMap& m, const WorldWindow& win,
                      const PlanStyle& style) {
  // Rails 2 m apart are drawn apart when there is room between them.
  const bool rails = m.Mm(2000) >= style.RailsApart;
  auto visible = [&](const Track& t) { return win.Meets(t.MinX, t.MinY, t.MaxX, t.MaxY); };
  c.Group("stations");
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Track* t = w.Tracks[i].get(); t && visible(*t))
      for (const auto& s : t->Segments)
        if (s->Symbol == "s" && s->Next)
          c.Polyline({m(s->X, s->Y), m(s->Next->X, s->Next->Y)}, std::max(style.StationWidth, m.Mm(6000)),
                     style.Station);
  c.EndGroup();
  c.Group("tracks");
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t || !t->First || !visible(*t)) continue;
    c.Group("track-" + std::to_string(i));
    if (rails) {
      c.Polyline(TrackLine(*t, m, -1), style.RailWidth, style.Track);
      c.Polyline(TrackLine(*t, m, 1), style.RailWidth, style.Track);
    } else {
      c.Polyline(TrackLine(*t, m, 0), style.CentreWidth, style.Track);
    }
    c.EndGroup();
  }
  c.EndGroup();
  c.Group("turnouts");
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Turnout* t = w.Turnouts[i].get();
    if (!t || !win.Meets(t->X, t->Y, t->X, t->Y)) continue;
    if (t->SegA && t->SegB)
      c.Polyline({m(t->SegA->X, t->SegA->Y), m(t->SegB->X, t->SegB->Y)}, style.LinkWidth, style.TurnoutLink);
    c.Circle(m(t->X, t->Y), kTurnoutRadius, style.RingWidth, t->State == 2 ? style.TurnoutTurned : style.TurnoutStraight,
             kNoFill);
  }
  c.EndGroup();
  c.Group("roots");
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Track* t = w.Tracks[i].get(); t && win.Meets(t->X, t->Y, t->X, t->Y))
      c.Circle(m(t->X, t->Y), kRootRadius, style.RootRimWidth, style.RootRim, style.Root);
  c.EndGroup();
}

void DrawTrainsOnPage(PlanPainter& c, const World& w, const PageMap& m, const WorldWindow& win,
                      const PlanStyle& style) {
  ModelOnPaper sink(c, m, style);
  c.Group("trains");
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Train* t = w.Trains[i].get();
    if (!t || !win.Meets(t->X - 100000.0, t->Y - 100000.0, t->X + 100000.0, t->Y + 100000.0)) continue;
    const std::vector<TrainPoint> p = PointsOf(*t);
    const uint32_t colour = (t->Control & CtlStop) ? 0xFF8080 : 0x8080E0;
    for (size_t k = 0; k + 1 < p.size(); k += 2)
      sink.Trace(w, p[k].X, p[k].Y, p[k + 1].X, p[k + 1].Y, k == 0 ? t->Model : 6, k == 0 ? colour : 0x80E080);
  }
  c.EndGroup();
}

// The map bitmaps a screen would show at 0.1 mm per pixel (their scale range), each
// pixel a square of Res world units around its centre.
void DrawMapsOnPage(PlanPainter& c, const World& w, const PageMap& m, const WorldWindow& win,
                    const PlanStyle& style) {
  const double scale = m.s.Ratio * style.DotMm;
  c.Group("maps");
  for (int i = 0; i <= kMaxMapSlot; ++i) {
    const MapPlacement* mp = w.Maps[i].get();
    if (!mp || mp->Res <= 0 || scale < mp->MinScale || scale > mp->MaxScale) continue;
    if (mp->Bitmap < 0 || mp->Bitmap > kMaxMapSlot || !w.Bitmaps[mp->Bitmap]) continue;
    const Bitmap& b = *w.Bitmaps[mp->Bitmap];
    if (b.Width <= 0 || b.Height <= 0) continue;
    const double x0 = mp->X0 - mp->Res / 2.0, y0 = mp->Y0 - mp->Res / 2.0;
    const double x1 = x0 + static_cast<double>(b.Width) * mp->Res, y1 = y0 + static_cast<double>(b.Height) * mp->Res;
    if (!win.Meets(x0, y0, x1, y1)) continue;
    std::vector<uint32_t> rows(static_cast<size_t>(b.Width) * b.Height);
    for (int32_t y = 0; y < b.Height; ++y)
      for (int32_t x = 0; x < b.Width; ++x) rows[static_cast<size_t>(y) * b.Width + x] = b.At(x, y) & 0xFFFFFF;
    const PaperPoint a = m(x0, y0), z = m(x1, y1);
    c.Picture(rows, b.Width, b.Height, {a.X, a.Y, z.X, z.Y});
  }
  c.EndGroup();
}

}  // namespace

void DrawPlanLayers(PlanPainter& c, const World& w, uint32_t layers, const PageMap& m, const WorldWindow& win,
                    const PlanStyle& style) {
  if (layers & PlanMaps) DrawMapsOnPage(c, w, m, win, style);
  if (layers & PlanGrid) DrawGridLines(c, m, win, style);
  if (layers & PlanItems) DrawItemsOnPage(c, w, m, win, style);
  if (layers & PlanTracks) DrawTracksOnPage(c, w, m, win, style);
  if (layers & PlanTrains) DrawTrainsOnPage(c, w, m, win, style);
}

PlanStyle PictureStyle(double unit) {
  // At least this many pixels, else the paper's width.
  const auto px = [unit](double pixels, double mm) { return std::max(pixels / unit, mm); };
  const PlanStyle paper;
  PlanStyle s;
  s.Track = 0x606080;
  s.Station = 0x60C0FF;
  s.TurnoutLink = 0xC0C000;
  s.TurnoutStraight = 0x00FF00;
  s.TurnoutTurned = 0x0000FF;
  s.RailWidth = px(2, paper.RailWidth);
  s.CentreWidth = px(3, paper.CentreWidth);
  s.RailsApart = std::max(paper.RailsApart, s.RailWidth + 2 / unit);  // two pixels between them
  s.StationWidth = px(4, paper.StationWidth);
  s.LinkWidth = px(1, paper.LinkWidth);
  s.RingWidth = px(1.5, paper.RingWidth);
  s.RootRimWidth = px(1, paper.RootRimWidth);
  s.ModelLine = px(1, paper.ModelLine);
  s.DotMm = 1 / unit;
  return s;
}

void DrawPlanLabels(PlanPainter& c, const std::vector<PlanLabel>& labels, const PageMap& m) {
  c.Group("labels");
  for (const PlanLabel& l : labels)
    if (l.Shown) c.Text({l.At.X + m.dx, l.At.Y + m.dy}, l.Text, l.Size, kInk, kLabelHalo * l.Size);
  c.EndGroup();
}

}  // namespace velmora
