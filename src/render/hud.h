// Everything written over the world in the main view: help panels, editor panel and
// box, overlay lines, status message, debug overlay.
#pragma once

#include <string>

#include "platform/image.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

// Lines end with '|'; anchored to the bottom of the view; mode 1 draws the background.
void DrawPanel(Image& target, const View& v, const std::string& text, int x1, int x2,
               int mode, uint32_t color);
std::string FormatFixed(double x, int n, int m);
// Decimal in its shortest form: 25, 12.5, -3 (no exponent, no trailing zeros).
std::string ShortNumber(double x);

void DrawHelpPanels(Image& target, const World& w, const Control& g, const View& v);
void DrawEditorPanel(Image& target, const World& w, const Control& g, const View& v);
void DrawOverlayLines(Image& target, const World& w, const Control& g, const View& v);
void DrawStatus(Image& target, Control& g, const View& v);
void DrawDebugOverlay(Image& target, const World& w, const Control& g, const View& v);

}  // namespace velmora
