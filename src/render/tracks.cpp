#include "render/tracks.h"

#include <utility>

#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

static uint32_t SegmentColor(const TrackSegment& s, bool selected, bool rails) {
  uint32_t c = 0x606080;
  if (s.Symbol == "s") c = 0x60C0FF;
  if (s.Turnout) c = 0x8080FF;
  if (selected) c += 0x2F3F00;
  if (rails && (!s.SigF.empty() || !s.SigR.empty())) c = 0x60C0FF;
  return c;
}

struct Pixel {
  int32_t X = 0, Y = 0;
  bool operator==(const Pixel&) const = default;
};

// The pixel DrawLine would round a screen point to.
static Pixel ToPixel(ScreenPoint p) { return {RoundHalfAway(p.X), RoundHalfAway(p.Y)}; }

// Solid lines between pixels, drawn one after another. A line whose pixels the line just
// before it has already set in the same colour (the same line again, or a single pixel at
// either of its ends) is left out: with nothing drawn in between it would change nothing.
// At small scales whole runs of segments round to one pixel, and close rails to one line.
struct LinePen {
  Image& target;
  Pixel lastFrom, lastTo;
  uint32_t lastColor = 0;
  bool any = false;

  void Draw(Pixel from, Pixel to, uint32_t color) {
    if (any && color == lastColor &&
        ((from == lastFrom && to == lastTo) || (from == to && (from == lastFrom || from == lastTo))))
      return;
    DrawLinePixels(target, from.X, from.Y, to.X, to.Y, color);
    lastFrom = from, lastTo = to, lastColor = color, any = true;
  }
};

// Calls visit(segment, left) along BuildNext from First, never more steps than segments
// owned; left is the number of steps the walk may still take after this one.
template <typename Visit>
static void ForEachSegment(const Track& track, Visit&& visit) {
  const size_t n = track.Segments.size();
  size_t k = 0;
  for (const TrackSegment* s = track.First; s && k < n; s = s->BuildNext, ++k) visit(*s, n - k - 1);
}

void DrawTrack(Image& target, const View& v, const Track& track, bool selected) {
  if (v.Scale <= 0) return;
  const ScreenPoint root = WorldToScreen(v, track.X, track.Y);
  const double rootRadius = 3000.0 / v.Scale + 3;
  FillCircle(target, root.X, root.Y, rootRadius, selected ? 0x5050FF : 0x505060);
  DrawCircle(target, root.X, root.Y, rootRadius, 0x707090);

  const bool rails = 1000.0 / v.Scale > 0.5;
  // The pixel ends of a segment's two rails (or its centre line twice); the far ends of one
  // segment are the near ends of the next, so the last ones are kept.
  struct Ends {
    const TrackSegment* seg = nullptr;
    Pixel a, b;
  };
  auto ends = [&](const TrackSegment& seg, Ends& e) {
    if (e.seg == &seg) return;
    e.seg = &seg;
    if (rails) {
      e.a = ToPixel(WorldToScreen(v, int64_t{seg.X} + seg.RailSin, int64_t{seg.Y} - seg.RailCos));
      e.b = ToPixel(WorldToScreen(v, int64_t{seg.X} - seg.RailSin, int64_t{seg.Y} + seg.RailCos));
    } else {
      e.a = e.b = ToPixel(WorldToScreen(v, seg.X, seg.Y));
    }
  };
  Ends from, to;
  LinePen pen{target, {}, {}};
  ForEachSegment(track, [&](const TrackSegment& s, size_t) {
    if (!s.Next) return;
    const uint32_t c = SegmentColor(s, selected, rails);
    if (to.seg == &s) std::swap(from, to);
    ends(s, from);
    ends(*s.Next, to);
    pen.Draw(from.a, to.a, c);
    if (rails) pen.Draw(from.b, to.b, c);
  });

  if (1000.0 / v.Scale > 1) {
    const double r = 500.0 / v.Scale;
    ForEachSegment(track, [&](const TrackSegment& s, size_t) {
      const ScreenPoint p = WorldToScreen(v, s.X, s.Y);
      DrawCircle(target, p.X, p.Y, r, kJointDot);
    });
  }
}

void DrawTracks(Image& target, const World& w, const Control& g, const View& v, LayerCache& layers) {
  Fingerprint key;
  key.Add(w.Changes.Tracks);
  key.Add(g.SelTrack, 0);
  AddView(key, v);
  layers.Draw(target, key.Value(), [&](Image& image) {
    for (int i = 1; i <= kMaxSlot; ++i) {
      const Track* t = w.Tracks[i].get();
      if (t && BoxVisible(v, t->MinX, t->MinY, t->MaxX, t->MaxY)) DrawTrack(image, v, *t, i == g.SelTrack);
    }
  });
}

}  // namespace velmora
