// Views and camera: transforms between world units and view pixels, centring, zooming,
// panning, following a watched train and visibility tests.
//
// Screen x = OffX + world x / Scale (floating point). The main view's record is `v`.
#pragma once

#include <cstdint>

#include "world/control.h"
#include "world/world.h"

namespace velmora {

struct ScreenPoint {
  double X = 0, Y = 0;
};
struct WorldPoint {
  int32_t X = 0, Y = 0;
};

View MainViewInit();      // 478 x 478 at (1, 1), Scale 1500 (not yet centred)
View OverviewInit();      // 158 x 158 at (481, 1), Scale 12500
View TrainViewInit();     // overview copy at (481, 161), Scale 800, Cam 1
// The close-up formed from the main view for one frame.
View CloseUpView(const View& main, const View& overview);

ScreenPoint WorldToScreen(const View& v, int64_t wx, int64_t wy);
WorldPoint ScreenToWorld(const View& v, int64_t px, int64_t py);
void CentreOn(View& v, int64_t wx, int64_t wy);
WorldPoint ViewCentre(const View& v);
void ZoomIn(View& v, const Control& g);
void ZoomOut(View& v, const Control& g);
// direction > 0: wheel forward (zoom in); < 0: back (zoom out).
void ZoomAtPointer(View& v, const Control& g, int px, int py, int direction);
// Moves the picture; in the main view this also ends watching.
void PanBy(View& v, int dx, int dy, bool isMainView);
enum class Direction { Up, Down, Left, Right };
void StepView(View& v, Direction d);
void WatchTrain(View& v, const World& w, int n);
void WatchTrack(View& v, const World& w, const Control& g);
void FollowCam(View& v, const World& w);
bool PointVisible(const View& v, int64_t wx, int64_t wy);
// False only when no point of the box minX..maxX x minY..maxY is PointVisible (screen
// positions grow with world ones, so the corners bound every point's).
bool BoxMayHoldVisiblePoints(const View& v, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY);
bool SpansOverlap(int64_t a1, int64_t a2, int64_t b1, int64_t b2);
bool BoxVisible(const View& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
bool NearView(const View& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// Which view holds window pixel (x, y): 0 none, 1 main, 2 overview, 3 train view, 4 close-up.
int ViewAt(const View& main, int x, int y);

}  // namespace velmora
