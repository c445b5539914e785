// Composing a view and a frame: each layer is drawn by its own file (patchwork, maps,
// grid, tracks, trains, items, marks, panels); DrawView lists them in the order they are
// drawn, RenderFrame shares the four views out between the two threads.
//
// [SECTION] RenderView
// [SECTION] RenderFrame: the four views of one rendered pass
//
// World points go through WorldToScreen; the drawing primitives take the fractional
// pixel coordinates and round them themselves.
#include "render/frame.h"

#include <cassert>
#include <chrono>

#include "render/maps.h"
#include "world/view.h"

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

void PrepareFrame(const World& w, FrameCache& cache) {
  CollectAllTrainPoints(w, cache.Trains);
  CheckItemColours(w, cache.Items);
}

// [SECTION] RenderView

void RenderView(Image& target, World& w, Control& g, View& v, int layers,
                const std::function<double()>& timer) {
  // A cache used once never replays a layer.
  FrameCache cache;
  PrepareFrame(w, cache);
  RenderView(target, w, g, v, layers, timer, cache);
}

namespace {

// Everything RenderView draws once the view follows its train, with the shared data of
// cache and the buffers of the thread that draws it. With a share, the view is the main
// view of a frame whose side thread may draw some of its trains.
void DrawView(Image& target, const World& w, Control& g, const View& v, int layers,
              const std::function<double()>& timer, const FrameCache& cache, ViewBuffers& buffers,
              TrainShare* share = nullptr) {
  assert(v.Scale > 0);
  if (v.Scale <= 0) {  // nothing can be placed without a scale
    FillBox(target, 0, 0, v.SizeX - 1, v.SizeY - 1, g.GroundColor);
    return;
  }
  const bool patchwork = (layers & LayerFull) && v.MapActive;
  if (!patchwork || !PatchworkCoversView(g, v)) FillBox(target, 0, 0, v.SizeX - 1, v.SizeY - 1, g.GroundColor);
  if (patchwork) DrawPatchwork(target, g, v, buffers.PatchRowSeen);
  if (v.LandMapActive) DrawMaps(target, w, g, v, timer, buffers.MapColumns);
  if (v.GridOn) DrawGrid(target, v, buffers.GridCols, buffers.GridRows);

  DrawTracks(target, w, g, v, buffers.TrackLayers);
  if (share)
    DrawMainTrains(target, w, g, v, layers, cache.Trains, *share);
  else
    DrawTrains(target, w, g, v, layers, cache.Trains);
  DrawItems(target, w, v, cache.Items, buffers.ItemLayers);

  if (layers & LayerMarks) {
    DrawSelectedItem(target, w, g, v, buffers.Label);
    DrawTurnoutMarks(target, w, v);
    DrawSegmentMark(target, v, g.CurSeg, 0xFFFF00);
    DrawSegmentMark(target, v, g.MarkSeg, 0xFF0000);
  }
  if (layers & LayerFull) DrawHelpPanels(target, w, g, v, buffers.Hud);
  if ((layers & LayerEditor) && g.Cmd.starts_with("(e)")) DrawEditorPanel(target, w, g, v, buffers.Hud);
  if ((layers & LayerMarks) && g.OhdFps != 0) DrawOverlayLines(target, w, g, v, buffers.Hud);
  if (layers & LayerFull) DrawStatus(target, g, v);
  // Hiding the pointer during a drag is the application's (it owns the platform).
  if (v.Debug) DrawDebugOverlay(target, w, g, v, buffers.Hud);
}

}  // namespace

void RenderView(Image& target, World& w, Control& g, View& v, int layers, const std::function<double()>& timer,
                FrameCache& cache) {
  if (v.Scale > 0) FollowCam(v, w);
  DrawView(target, w, g, v, layers, timer, cache, cache.Main);
}

// [SECTION] RenderFrame: the four views of one rendered pass

void RenderFrame(Image& window, Image& mainImage, World& w, Control& g, Views& views,
                 const std::function<double()>& timer) {
  FrameCache cache;
  RenderFrame(window, mainImage, w, g, views, timer, cache);
}

namespace {

constexpr int kAllLayers = LayerFull | LayerMarks | LayerLabels | LayerEditor;

// Seconds of drawing in the last frame, on both threads. The side thread pays from about
// a millisecond (FrameCache::SideThreadFrom): on the built-in world, about 0.1 ms a frame,
// the hand-off made a pass slower in wall time and twice as dear in processor time; on the
// heavy world, about 2 ms, it takes 40 % off the wall time.
double FrameWork(const TrainShare& s) { return s.MainOther + s.MainTrains + s.SideOther + s.SideTrainsTime; }

// What the side thread draws from. It writes the small views' rectangles of the window
// (apart from the main view's and from the frames), cache.Side and the share's layer and
// side figures only; it reads the world, g (nothing the main view writes: that is the
// status time alone), the views, which the main view no longer changes, and the size of
// mainImage, not its pixels.
struct SideViews {
  Image& window;
  const Image& mainImage;
  const World& w;
  Control& g;
  const Views& views;
  const std::function<double()>& timer;
  FrameCache& cache;
};

// The share of the main view's trains first, so that the main view has it as early as
// can be, then the small views.
void DrawSideViews(void* arg) {
  const SideViews& s = *static_cast<const SideViews*>(arg);
  TrainShare& share = s.cache.Share;
  DrawSharedTrains(s.mainImage, s.w, s.g, s.views.main, kAllLayers, s.cache.Trains, share);

  const auto start = Clock::now();
  // Each from a copy: what FollowCam changes there is discarded. Each is drawn straight
  // into its place in the window.
  auto draw = [&](View v) {
    if (v.Scale > 0) FollowCam(v, s.w);
    Image target = SubImage(s.window, v.PosX, v.PosY, v.SizeX, v.SizeY);
    DrawView(target, s.w, s.g, v, LayerLabels, s.timer, s.cache, s.cache.Side);
  };
  draw(s.views.overview);
  draw(s.views.train);
  draw(CloseUpView(s.views.main, s.views.overview));
  share.SideOther += Seconds(Clock::now() - start);
}

}  // namespace

void RenderFrame(Image& window, Image& mainImage, World& w, Control& g, Views& views,
                 const std::function<double()>& timer, FrameCache& cache) {
  struct Frame {
    int x1, y1, x2, y2;
  };
  static constexpr Frame kFrames[4] = {
      {0, 0, 479, 479}, {480, 0, 639, 159}, {480, 160, 639, 319}, {480, 320, 639, 479}};
  for (int i = 0; i < 4; ++i) {
    const Frame& f = kFrames[i];
    DrawBox(window, f.x1, f.y1, f.x2, f.y2, g.MouseView == i + 1 ? 0xFFFFFF : 0xA0A0A0);
  }

  PrepareFrame(w, cache);
  // The main view follows its train first: the close-up is taken from where it ends up.
  if (views.main.Scale > 0) FollowCam(views.main, w);
  TrainShare& share = cache.Share;
  // A frame that costs little is drawn on this thread alone: waking the side thread and
  // sharing the window's memory with it would cost more, in wall and in processor time,
  // than the small views it takes.
  const bool beside = cache.Worker.Threaded() && FrameWork(share) >= cache.SideThreadFrom;
  // The shared trains' layer gets its room with the first frame, handed off or not, so
  // that the frame that first hands off allocates nothing.
  if (cache.Worker.Threaded()) share.Layer.Pixels.reserve(mainImage.Span());
  BeginShare(share, w, views.main, beside);
  SideViews side{window, mainImage, w, g, views, timer, cache};
  {
    FinishOnExit finish(cache.Worker);
    cache.Worker.Start(&DrawSideViews, &side, beside);
    const auto start = Clock::now();
    DrawView(mainImage, w, g, views.main, kAllLayers, timer, cache, cache.Main, &share);
    share.MainOther = Seconds(Clock::now() - start) - share.MainTrains - share.MainWait;
  }
  cache.Worker.Wait();
  Rebalance(share);
}

}  // namespace velmora
