#include "render/train_share.h"

#include <algorithm>
#include <chrono>

#include "render/layer_cache.h"

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Tells the main thread the layer is done with when the scope ends, however it ends.
class LayerDoneOnExit {
 public:
  explicit LayerDoneOnExit(std::atomic<bool>& done) : done_(done) {}
  ~LayerDoneOnExit() {
    done_.store(true, std::memory_order_release);
    done_.notify_one();
  }
  LayerDoneOnExit(const LayerDoneOnExit&) = delete;
  LayerDoneOnExit& operator=(const LayerDoneOnExit&) = delete;

 private:
  std::atomic<bool>& done_;
};

// The slot from which the side thread draws the main view's trains: the last `count`
// trains of the table, rounded; kMaxSlot + 1 for none.
int ShareFrom(const World& w, double count) {
  int want = static_cast<int>(count + 0.5);
  int from = kMaxSlot + 1;
  for (int i = kMaxSlot; i >= 1 && want > 0; --i) {
    if (w.Trains[i]) {
      from = i;
      --want;
    }
  }
  return from;
}

}  // namespace

void BeginShare(TrainShare& share, const World& w, const View& main, bool beside) {
  share.From = beside && main.Scale > 0 ? ShareFrom(w, share.SideTrains) : kMaxSlot + 1;
  share.LayerDone.store(false, std::memory_order_relaxed);
  share.LayerDrawn = false;
}

void DrawMainTrains(Image& target, const World& w, const Control& g, const View& v, int layers,
                    const TrainPointCache& points, TrainShare& share) {
  const auto trainsStart = Clock::now();
  share.MainCount = DrawTrains(target, w, g, v, layers, points, 1, share.From - 1);
  const auto trainsEnd = Clock::now();
  share.MainTrains = Seconds(trainsEnd - trainsStart);
  share.MainWait = 0;
  if (share.From > kMaxSlot) return;
  share.LayerDone.wait(false, std::memory_order_acquire);
  share.MainWait = Seconds(Clock::now() - trainsEnd);
  // A layer the side thread could not finish is not written: its error ends the frame.
  if (share.LayerDrawn) CopySetPixels(share.Layer, target);
}

void DrawSharedTrains(const Image& mainImage, const World& w, const Control& g, const View& main, int layers,
                      const TrainPointCache& points, TrainShare& share) {
  share.SideCount = 0;
  share.SideTrainsTime = 0;
  share.SideOther = 0;
  if (share.From > kMaxSlot) return;
  LayerDoneOnExit done(share.LayerDone);
  const auto blankStart = Clock::now();
  BlankLayerLike(mainImage, share.Layer);
  const auto trainsStart = Clock::now();
  share.SideCount = DrawTrains(share.Layer, w, g, main, layers, points, share.From, kMaxSlot);
  share.SideTrainsTime = Seconds(Clock::now() - trainsStart);
  share.SideOther = Seconds(trainsStart - blankStart);
  share.LayerDrawn = true;
}

void Rebalance(TrainShare& s) {
  const int n = s.MainCount + s.SideCount;
  const double trains = s.MainTrains + s.SideTrainsTime;
  constexpr double kWorthSharing = 300e-6;  // seconds of train drawing in one frame
  if (n == 0 || trains < kWorthSharing) {
    s.SideTrains = 0;
    return;
  }
  // Main: MainOther + (n - m) * each; side: SideOther + m * each.
  const double each = trains / n;
  const double m = std::clamp((s.MainOther - s.SideOther + trains) / (2 * each), 0.0, static_cast<double>(n));
  s.SideTrains = s.SideTrains > 0 ? (s.SideTrains + m) / 2 : m;
}

}  // namespace velmora
