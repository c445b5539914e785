// Views and camera.
//
// [SECTION] Initial views
// [SECTION] Transforms and centring
// [SECTION] Zoom, pan, step
// [SECTION] Watching a train
// [SECTION] Visibility
// [SECTION] Window layout
//
// Every function here keeps Scale > 0 as a precondition (the readers refuse anything
// else); in release builds a view with Scale <= 0 is left unchanged and sees nothing.
#include "world/view.h"

#include <cassert>
#include <cmath>

#include "world/numeric.h"
#include "world/slots.h"

namespace velmora {

namespace {

bool ScaleOk(const View& v) {
  assert(v.Scale > 0);
  return v.Scale > 0;
}

// The result is negative, which moves the visibility limits inwards from the view's edges: size
// 478 gives -47.8, rounded to -48.
int32_t MarginFor(int32_t size) { return RoundHalfEven(-size / 10.0); }

// New Scale after one zoom step; factor 9/10 in, 10/9 out.
int32_t StepScale(int32_t scale, bool in) {
  // Zooming in takes 1500 to 1350, and zooming out takes 1350 back to 1500. Scale 1 stays at 1
  // (0.9 rounds up), so a step in never reaches 0.
  const int64_t s = scale;
  return in ? RoundHalfEven(static_cast<double>(s * 9) / 10.0)
            : RoundHalfEven(static_cast<double>(s * 10) / 9.0);
}

}  // namespace

// [SECTION] Initial views

View MainViewInit() {
  View v;
  v.SizeX = v.SizeY = 478;
  v.PosX = v.PosY = 1;
  v.MarginX = v.MarginY = MarginFor(478);
  v.Scale = 1500;
  return v;
}

View OverviewInit() {
  View v;
  v.SizeX = v.SizeY = 158;
  v.PosX = 481;
  v.PosY = 1;
  v.MarginX = v.MarginY = MarginFor(158);
  v.Scale = 12500;
  // Half the size minus the offset, times Scale, gives the centre: (79 + 80001) * 12500 = 1 001
  // 000 000.
  v.OffX = -80001;  // centred on (1 001 000 000, 1 000 500 000)
  v.OffY = -79961;
  return v;
}

View TrainViewInit() {
  // The copied offsets suit the overview's Scale, not 800; FollowCam sets new ones once it finds a
  // train in slot 1, and clears Cam if there is none.
  View v = OverviewInit();
  v.PosY = 161;
  v.Scale = 800;
  v.Cam = 1;
  return v;
}

View CloseUpView(const View& main, const View& overview) {
  // The centre must be read before size and Scale change, because ViewCentre depends on both;
  // CentreOn then works out offsets for the new values.
  const WorldPoint c = ViewCentre(main);
  View v = main;
  v.SizeX = overview.SizeX;
  v.SizeY = overview.SizeY;
  v.MarginX = overview.MarginX;
  v.MarginY = overview.MarginY;
  v.Scale = 500;
  CentreOn(v, c.X, c.Y);
  v.PosX = 481;
  v.PosY = 321;
  v.Debug = 0;
  return v;
}

// [SECTION] Transforms and centring

ScreenPoint WorldToScreen(const View& v, int64_t wx, int64_t wy) {
  if (!ScaleOk(v)) return {};
  return {v.OffX + static_cast<double>(wx) / v.Scale, v.OffY + static_cast<double>(wy) / v.Scale};
}

WorldPoint ScreenToWorld(const View& v, int64_t px, int64_t py) {
  // Inverse of WorldToScreen in whole pixels. The product is formed in 64 bits, and a result
  // outside int32 wraps instead of saturating as in ViewCentre.
  return {Wrap32((px - v.OffX) * v.Scale), Wrap32((py - v.OffY) * v.Scale)};
}

void CentreOn(View& v, int64_t wx, int64_t wy) {
  if (!ScaleOk(v)) return;
  // Offsets are whole pixels, so the centre can miss the target by up to half a pixel, or Scale /
  // 2 world units. With size 478 and Scale 1500, world x 1 000 000 gives 239 - 666.67, rounded to
  // -428, and ViewCentre then reports 1 000 500.
  v.OffX = RoundHalfEven(v.SizeX / 2.0 - static_cast<double>(wx) / v.Scale);
  v.OffY = RoundHalfEven(v.SizeY / 2.0 - static_cast<double>(wy) / v.Scale);
}

WorldPoint ViewCentre(const View& v) {
  return {RoundHalfEven((v.SizeX / 2.0 - v.OffX) * v.Scale),
          RoundHalfEven((v.SizeY / 2.0 - v.OffY) * v.Scale)};
}

// [SECTION] Zoom, pan, step

void ZoomIn(View& v, const Control& g) {
  // The limit is tested before the step, so the step itself may pass it: with ZoomMin 100, Scale
  // 101 still goes to 91.
  if (!ScaleOk(v) || !(g.ZoomMin < v.Scale)) return;
  const WorldPoint c = ViewCentre(v);
  v.Scale = StepScale(v.Scale, true);
  CentreOn(v, c.X, c.Y);
}

void ZoomOut(View& v, const Control& g) {
  if (!ScaleOk(v) || !(v.Scale < g.ZoomMax)) return;
  const WorldPoint c = ViewCentre(v);
  v.Scale = StepScale(v.Scale, false);
  CentreOn(v, c.X, c.Y);
}

void ZoomAtPointer(View& v, const Control& g, int px, int py, int direction) {
  if (!ScaleOk(v) || direction == 0) return;
  // Takes the world point under the pointer at the old Scale, then solves for the offset that
  // keeps it there at the new one. With px 100, OffX 0 and Scale 1500 the point is 150 000; at
  // 1350 it lies 111.11 pixels from the origin, so OffX becomes -11.
  const int64_t vx = (static_cast<int64_t>(px) - v.OffX) * v.Scale;
  const int64_t vy = (static_cast<int64_t>(py) - v.OffY) * v.Scale;
  if (direction > 0 && g.ZoomMin < v.Scale) v.Scale = StepScale(v.Scale, true);
  if (direction < 0 && v.Scale < g.ZoomMax) v.Scale = StepScale(v.Scale, false);
  v.OffX = RoundHalfEven(px - static_cast<double>(vx) / v.Scale);
  v.OffY = RoundHalfEven(py - static_cast<double>(vy) / v.Scale);
}

void PanBy(View& v, int dx, int dy, bool isMainView) {
  v.OffX = Wrap32(static_cast<int64_t>(v.OffX) + dx);
  v.OffY = Wrap32(static_cast<int64_t>(v.OffY) + dy);
  // A view that keeps its Cam is centred on its train again by the next FollowCam, which undoes
  // the pan.
  if (isMainView) v.Cam = 0;
}

void StepView(View& v, Direction d) {
  // One step is a thirtieth of the view: 16 pixels for size 478, 5 for size 158. Up and Left raise
  // the offset because the picture moves opposite to the view.
  const int32_t sx = RoundHalfEven(v.SizeX / 30.0);
  const int32_t sy = RoundHalfEven(v.SizeY / 30.0);
  switch (d) {
    case Direction::Up: v.OffY = Wrap32(static_cast<int64_t>(v.OffY) + sy); break;
    case Direction::Down: v.OffY = Wrap32(static_cast<int64_t>(v.OffY) - sy); break;
    case Direction::Left: v.OffX = Wrap32(static_cast<int64_t>(v.OffX) + sx); break;
    case Direction::Right: v.OffX = Wrap32(static_cast<int64_t>(v.OffX) - sx); break;
  }
  // Without this, FollowCam would pull the view back to the train.
  v.Cam = 0;
}

// [SECTION] Watching a train

void WatchTrain(View& v, const World& w, int n) {
  if (!SlotAt(w.Trains, n)) return;
  // The present centre becomes the start of the glide that FollowCam runs over its next ten calls.
  // An empty slot returns earlier and leaves the current watching as it is.
  const WorldPoint c = ViewCentre(v);
  v.LastX = c.X;
  v.LastY = c.Y;
  v.CamFade = 10;
  v.Cam = n;
}

void WatchTrack(View& v, const World& w, const Control& g) {
  const Train* t = SlotAt(w.Trains, g.Ctrl);
  if (!t || !t->Seg || !t->Seg->Track) return;
  const Track& tr = *t->Seg->Track;
  // Centres on the middle of the box found by RebuildTrack and keeps Scale, so a long track may
  // reach beyond the view.
  CentreOn(v, RoundHalfEven((static_cast<double>(tr.MinX) + tr.MaxX) / 2.0),
           RoundHalfEven((static_cast<double>(tr.MinY) + tr.MaxY) / 2.0));
  v.Cam = 0;
}

void FollowCam(View& v, const World& w) {
  // Drops a train that has left its slot; the dereference below relies on this check.
  if (v.Cam != 0 && !SlotAt(w.Trains, v.Cam)) v.Cam = 0;
  if (v.Cam == 0) return;
  const Train& t = *SlotAt(w.Trains, v.Cam);
  if (v.CamFade > 0) {
    // Glide in steps of 100 units: b tenths of the way still at the start point.
    const int64_t b = v.CamFade;
    // The first call has b = 10 and stays at the start point, while b = 1 is nine tenths of the
    // way. From 0 to a train at 100 000, b = 5 gives (0 * 5 + 5 * 1000) / 10 = 500, so 50 000. The
    // train's position is read anew on each call, so the glide bends towards a moving train.
    const int64_t ax = RoundHalfEven(v.LastX / 100.0), tx = RoundHalfEven(t.X / 100.0);
    const int64_t ay = RoundHalfEven(v.LastY / 100.0), ty = RoundHalfEven(t.Y / 100.0);
    const int64_t cx = RoundHalfEven(static_cast<double>(ax * b + (10 - b) * tx) / 10.0);
    const int64_t cy = RoundHalfEven(static_cast<double>(ay * b + (10 - b) * ty) / 10.0);
    CentreOn(v, cx * 100, cy * 100);
    v.CamFade -= 1;
  } else {
    CentreOn(v, t.X, t.Y);
  }
}

// [SECTION] Visibility

bool PointVisible(const View& v, int64_t wx, int64_t wy) {
  if (!ScaleOk(v)) return false;
  const ScreenPoint s = WorldToScreen(v, wx, wy);
  // With size 478 and margin -48 the visible range runs from 48 up to, but not including, 430.
  return -v.MarginX <= s.X && s.X < v.MarginX + v.SizeX && -v.MarginY <= s.Y &&
         s.Y < v.MarginY + v.SizeY;
}

bool BoxMayHoldVisiblePoints(const View& v, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY) {
  if (!ScaleOk(v)) return false;
  const ScreenPoint low = WorldToScreen(v, minX, minY), high = WorldToScreen(v, maxX, maxY);
  // These limits must stay the same as in PointVisible, or boxes could be rejected that still hold
  // visible points. The caller must pass each minimum no greater than its maximum.
  return -v.MarginX <= high.X && low.X < v.MarginX + v.SizeX && -v.MarginY <= high.Y &&
         low.Y < v.MarginY + v.SizeY;
}

bool SpansOverlap(int64_t a1, int64_t a2, int64_t b1, int64_t b2) {
  auto strictlyIn = [](int64_t x, int64_t lo, int64_t hi) { return lo < x && x < hi; };
  // The ends of the shorter span are tested against the longer one, since a span that encloses
  // another has both its own ends outside it. Spans that only touch do not count: 0..10 and 10..15
  // give false.
  if (a2 - a1 < b2 - b1) return strictlyIn(a1, b1, b2) || strictlyIn(a2, b1, b2);
  return strictlyIn(b1, a1, a2) || strictlyIn(b2, a1, a2);
}

bool BoxVisible(const View& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t s = v.Scale;
  // Compares in world units by turning the view's edges back into world positions, without
  // margins. OffX -428, SizeX 478 and Scale 1500 span 642 000 to 1 359 000.
  return SpansOverlap(-static_cast<int64_t>(v.OffX) * s, (v.SizeX - static_cast<int64_t>(v.OffX)) * s, x1, x2) &&
         SpansOverlap(-static_cast<int64_t>(v.OffY) * s, (v.SizeY - static_cast<int64_t>(v.OffY)) * s, y1, y2);
}

bool NearView(const View& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (!ScaleOk(v)) return false;
  // The limit is the squared diagonal of the view, about 676 pixels for 478 x 478, measured from
  // its centre. Only the two given corners are tested, so a large box around the view can give
  // false.
  const double limit = static_cast<double>(v.SizeX) * v.SizeX + static_cast<double>(v.SizeY) * v.SizeY;
  auto near = [&](int64_t x, int64_t y) {
    const ScreenPoint s = WorldToScreen(v, x, y);
    const double ex = s.X - v.SizeX / 2.0, ey = s.Y - v.SizeY / 2.0;
    return ex * ex + ey * ey < limit;
  };
  return near(x1, y1) || near(x2, y2);
}

// [SECTION] Window layout

int ViewAt(const View& main, int x, int y) {
  // The main view is tested first and wins where ranges overlap. The other ranges are fixed and
  // match the positions set above: PosX 481 plus size 158 ends at 639, and the first row and
  // column of each pane belong to no view.
  if (1 <= x && x < main.SizeX && 1 <= y && y < main.SizeY) return 1;
  if (x < 482 || x >= 639) return 0;
  if (2 <= y && y < 159) return 2;
  if (162 <= y && y < 319) return 3;
  if (322 <= y && y < 479) return 4;
  return 0;
}

}  // namespace velmora
