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
void DrawStatus(Image& target, Control& g, const View& v);

}  // namespace velmora
