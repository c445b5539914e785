// Everything written over the world in the main view: help panels, editor panel and
// box, overlay lines, status message, debug overlay.
#pragma once

#include <string>
#include <string_view>

#include "platform/image.h"
#include "render/layer_cache.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

// Lines end with '|'; anchored to the bottom of the view; mode 1 draws the background.
void DrawPanel(Image& target, const View& v, std::string_view text, int x1, int x2, int mode, uint32_t color);
std::string FormatFixed(double x, int n, int m);
// Decimal in its shortest form: 25, 12.5, -3 (no exponent, no trailing zeros).
std::string ShortNumber(double x);

// The strings the texts are built in; kept between frames, they stop allocating once
// they have grown to the longest text.
struct HudText {
  std::string Panel;  // one panel, lines ended by '|'
  std::string Line;   // one line of the box or an overlay
  std::string Right;  // the right help panel
  LayerCache Panels{2};  // the help panels while their texts stay the same
};

// Each with the strings of `text`.
void DrawHelpPanels(Image& target, const World& w, const Control& g, const View& v, HudText& text);
void DrawEditorPanel(Image& target, const World& w, const Control& g, const View& v, HudText& text);
void DrawOverlayLines(Image& target, const World& w, const Control& g, const View& v, HudText& text);
void DrawDebugOverlay(Image& target, const World& w, const Control& g, const View& v, HudText& text);

// The status message laid out in at most two lines of a given width, without allocating:
// one line when it fits, else broken at a space; a text that cannot be broken so is split
// inside a word, and one longer than both lines loses the middle of its longest word (a
// path, mostly) or else its own middle, shown as "...". Its start and end always show.
class StatusLines {
 public:
  static constexpr size_t kMaxWidth = 160;  // characters of a line at most

  StatusLines(std::string_view text, size_t width);
  StatusLines(const StatusLines&) = delete;  // the lines may point into buffer_
  StatusLines& operator=(const StatusLines&) = delete;
  int Count() const { return count_; }
  std::string_view Line(int i) const { return {text_ + start_[i], length_[i]}; }

 private:
  bool Break(std::string_view text);
  bool Compose(std::string_view text, size_t cutFrom, size_t cutTo);

  size_t width_;
  const char* text_ = nullptr;  // the message itself, or buffer_ when it was cut
  size_t start_[2] = {0, 0}, length_[2] = {0, 0};
  int count_ = 0;
  char buffer_[2 * kMaxWidth + 1];
};

// The box in the middle of the view with StatusLines of g.StatusText, while g.StatusTime
// lasts (counted down here).
void DrawStatus(Image& target, Control& g, const View& v);

}  // namespace velmora
