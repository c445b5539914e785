// The window's text console: start-up messages and the file readers' progress lines,
// one 16-pixel line each from the top of the window.
#include "app/app.h"
#include "render/text.h"

namespace velmora {

void ConsoleClear(App& app) {
  Fill(app.window, app.console.Bg);
  app.console.Row = 0;
  app.platform.Present(app.window);
}

void ConsolePrint(App& app, const std::string& line) {
  const int rows = kWindowHeight / 16;
  if (app.console.Row >= rows) {  // full: scroll up one line
    Image copy = app.window;
    FillBox(app.window, 0, 0, kWindowWidth - 1, kWindowHeight - 1, app.console.Bg);
    Blit(app.window, copy, 0, -16);
    FillBox(app.window, 0, (rows - 1) * 16, kWindowWidth - 1, kWindowHeight - 1, app.console.Bg);
    app.console.Row = rows - 1;
  }
  FillBox(app.window, 0, app.console.Row * 16, kWindowWidth - 1, app.console.Row * 16 + 15,
          app.console.Bg);
  DrawText16(app.window, line, 0, app.console.Row * 16, app.console.Fg);
  ++app.console.Row;
  app.platform.Present(app.window);
}

void ConsoleColors(App& app, uint32_t fg, uint32_t bg) {
  app.console.Fg = fg;
  app.console.Bg = bg;
}

void WaitAnyKey(App& app) {
  while (ReadModalKey(app).empty()) app.platform.Sleep(10);
}

std::string ReadModalKey(App& app) {
  if (app.closing) return kKeyEsc;
  std::string key = app.platform.ReadKey(true);
  if (key != kKeyClose) return key;
  app.closing = true;
  return kKeyEsc;
}

bool IsTextKey(const std::string& key) {
  if (key.size() != 1) return false;
  const auto c = static_cast<unsigned char>(key[0]);
  return (c >= 32 && c <= 126) || (c >= 128 && c <= 254);
}

}  // namespace velmora
