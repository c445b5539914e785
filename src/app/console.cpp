// The window's text console: start-up messages and the file readers' progress lines,
// one 16-pixel line each from the top of the window.
#include <chrono>
#include <functional>
#include <string>

#include "app/app.h"
#include "render/text.h"

namespace velmora {

namespace {

constexpr int kRows = kWindowHeight / 16;
constexpr double kShowInterval = 1.0 / 30;  // seconds between presents while printing

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void DrawRow(App& app, int row) {
  LiftMainView(app);
  FillBox(app.window, 0, row * 16, kWindowWidth - 1, row * 16 + 15, app.console.Bg);
  DrawText16(app.window, app.console.Lines[static_cast<size_t>(row)], 0, row * 16, app.console.Fg);
}

}  // namespace

void ConsoleClear(App& app) {
  LiftMainView(app);
  Fill(app.window, app.console.Bg);
  app.console.Row = 0;
  app.console.Lines.clear();
  app.console.Scrolled = false;
  app.platform.Present(app.window);
}

void ConsoleShow(App& app) {
  Console& c = app.console;
  if (c.Scrolled) {  // every row moved up: the console fills the window
    LiftMainView(app);
    FillBox(app.window, 0, 0, kWindowWidth - 1, kWindowHeight - 1, c.Bg);
    for (int row = 0; row < c.Row; ++row) DrawRow(app, row);
    c.Scrolled = false;
  }
  app.platform.Present(app.window);
  c.ShownAt = Now();
}

void ConsolePrint(App& app, const std::string& line) {
  const size_t columns = kWindowWidth / 8;
  if (line.size() > columns) {  // a line wider than the window wraps onto the next rows
    for (size_t at = 0; at < line.size(); at += columns) ConsolePrint(app, line.substr(at, columns));
    return;
  }
  Console& c = app.console;
  c.Lines.resize(static_cast<size_t>(c.Row));
  if (c.Row >= kRows) {  // full: scroll up one line
    c.Lines.erase(c.Lines.begin());
    c.Row = kRows - 1;
    c.Scrolled = true;
  }
  c.Lines.push_back(line);
  if (!c.Scrolled) DrawRow(app, c.Row);
  ++c.Row;
  if (Now() - c.ShownAt >= kShowInterval) ConsoleShow(app);
}

void ConsoleColors(App& app, uint32_t fg, uint32_t bg) {
  app.console.Fg = fg;
  app.console.Bg = bg;
}

void WaitAnyKey(App& app) {
  ConsoleShow(app);
  WaitForKey(app, 10, [](const std::string& key) { return !key.empty(); });
}

bool EndRequested(App& app) {
  if (EndSignalled()) app.closing = true;
  return app.closing;
}

std::string WaitForKey(App& app, int pauseMs, const std::function<bool(const std::string&)>& take) {
  for (;;) {
    if (EndRequested(app)) return kKeyEsc;
    app.platform.Sleep(pauseMs);
    const std::string key = app.platform.ReadKey(true);
    if (key == kKeyClose) app.closing = true;
    if (EndRequested(app)) return kKeyEsc;  // a signal during the sleep counts at once
    if (take(key)) return key;
  }
}

}  // namespace velmora
