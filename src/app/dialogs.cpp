// The modal boxes drawn over the main view, and the in-view line editor.
//
// [SECTION] Boxes: AskYesNo, InputBox, MessageWait, MessageShow (the window's Ui)
// [SECTION] Line editor: BeginLineInput, LineInputStep
//
// Every box is its own image, 50 pixels high, filled 0x303030 with a white outline from
// (2, 2) to (width - 3, 47), copied opaquely to the window so that it is centred on the
// window point (240, 240). The boxes read keys themselves (modal reads), so the main loop
// and the trains stand still while they wait.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "render/text.h"
#include "world/editing.h"
#include "world/numeric.h"
#include "world/slots.h"

namespace velmora {

namespace {

// [SECTION] Boxes

constexpr uint32_t kBoxFill = 0x303030;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kBoxHeight = 50;

Image NewBox(int width, int height = kBoxHeight) {
  Image box(width, height, kBoxFill);
  DrawBox(box, 2, 2, width - 3, height - 3, kWhite);
  return box;
}

// A question in lines of at most `width` characters, broken at spaces (a longer word
// stands alone on its line).
std::vector<std::string> WrapText(const std::string& text, size_t width) {
  std::vector<std::string> lines(1);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
      lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
    at = end + 1;
  }
  return lines;
}

// x of a text of `text.size()` small-font characters centred in a box of `width`.
int CentredX(int width, const std::string& text) {
  return RoundHalfEven((width - 6.0 * static_cast<double>(text.size())) / 2);
}

void ShowBox(App& app, const Image& box, int x) {
  LiftMainView(app);
  Blit(app.window, box, x, 240 - box.Height / 2);
  app.platform.Present(app.window);
}

std::string Lower(std::string key) {
  if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  return key;
}

class WindowUi : public Ui {
 public:
  explicit WindowUi(App& app) : app_(app) {}

  std::string AskYesNo(const std::string& prompt) override {
    const std::vector<std::string> lines = WrapText(prompt, 36);
    const int extra = 10 * (static_cast<int>(lines.size()) - 1);  // a long question's lines
    Image box = NewBox(240, kBoxHeight + extra);
    for (size_t i = 0; i < lines.size(); ++i)
      DrawText6(box, lines[i], CentredX(240, lines[i]), 10 + 10 * static_cast<int>(i), kWhite);
    DrawText6(box, "Press y or n (yes/no)", 57, 30 + extra, kWhite);
    ShowBox(app_, box, 120);
    return Lower(WaitForKey(app_, 50, [](const std::string& key) {
      const std::string k = Lower(key);
      return k == "y" || k == "n" || k == kKeyEsc;
    }));
  }

  // The box is drawn again after every read, the text as it stands.
  std::string InputBox(const std::string& prompt, std::string& text) override {
    WaitForKey(app_, 10, [&](const std::string& key) {
      if (IsPrintableKey(key))
        text += key;
      else if (key == "\b" && !text.empty())
        text.pop_back();
      Image box = NewBox(200);
      DrawText6(box, prompt, 20, 10, kWhite);
      DrawText6(box, text + static_cast<char>(254), 20, 30, kWhite);
      ShowBox(app_, box, 140);
      return key == "\r" || key == "\n" || key == kKeyEsc;
    });
    return text;
  }

  void MessageWait(const std::string& text) override {
    Image box = NewBox(320);
    DrawText6(box, text, CentredX(320, text), 10, kWhite);
    DrawText6(box, "Press a key.", 124, 30, kWhite);
    ShowBox(app_, box, 80);
    WaitForKey(app_, 50, [](const std::string& key) { return !key.empty(); });
  }

  void MessageShow(const std::string& text) override {
    Image box = NewBox(320);
    DrawText6(box, text, CentredX(320, text), 20, kWhite);
    ShowBox(app_, box, 80);
  }

  void ConsolePrint(const std::string& line) override { velmora::ConsolePrint(app_, line); }
  void ConsoleClear() override { velmora::ConsoleClear(app_); }
  void WaitKey() override { WaitAnyKey(app_); }

 private:
  App& app_;
};

// [SECTION] Line editor helpers: counts out of range are cut to the text.

std::string Left(const std::string& s, int64_t n) {
  if (n <= 0) return {};
  return s.substr(0, static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(s.size()))));
}

std::string Right(const std::string& s, int64_t n) {
  int64_t len = static_cast<int64_t>(s.size());
  if (n <= 0) return {};
  if (n >= len) return s;
  return s.substr(static_cast<size_t>(len - n));
}

// The string being edited; null when the track being renamed no longer exists.
std::string* EditTarget(App& app) {
  int t = app.line.InputTrack;
  if (t == 0) return &app.g.ScratchText;
  if (t < 1 || t > kMaxSlot || !app.world.Tracks[t]) return nullptr;
  return &app.world.Tracks[t]->Name;
}

// Applies key k to the text; returns the moved cursor, not yet brought into range.
int64_t ApplyKey(LineEditor& ed, std::string& text, const std::string& k) {
  int64_t len = static_cast<int64_t>(text.size());
  int64_t cursor = ed.InputCursor;
  if (k[0] == '\xFF') {
    char code = k.size() > 1 ? k[1] : '\0';
    if (code == 'K') cursor -= 1;
    if (code == 'M') cursor += 1;
    if (code == 'G') cursor = 1;
    if (code == 'O') cursor = len + 1;
  } else if (k == "\b") {
    text = Left(text, cursor - 2) + Right(text, len - cursor + 1);
    cursor -= 1;
  } else if (k == "\r") {
    ed.InputDone = true;
  } else if (len < ed.InputMax && IsPrintableKey(k)) {  // not undo, redo or other control keys
    text = Left(text, cursor - 1) + k + Right(text, len - cursor + 1);
    cursor += 1;
  }
  return cursor;
}

void DrawLineEditor(Image& img, const LineEditor& ed, const std::string& text) {
  int64_t x = ed.InputX, y = ed.InputY;
  bool prompt = !ed.InputPrompt.empty();
  int64_t textY = prompt ? y + 16 : y;
  if (prompt) DrawText16(img, ed.InputPrompt, x, y, ed.InputFg);
  DrawText16(img, text, x, textY, ed.InputFg);
  double cx = x + 8.0 * (ed.InputCursor - 1);
  DrawLine(img, cx, textY, cx, textY + 15, ed.InputFg);
}

}  // namespace

std::unique_ptr<Ui> MakeWindowUi(App& app) { return std::make_unique<WindowUi>(app); }

// [SECTION] Line editor

void BeginLineInput(App& app, const std::string& prompt, int track, int x, int y, int maxLen,
                    uint32_t fg, uint32_t bg) {
  LineEditor& ed = app.line;
  ed.InputPrompt = prompt;
  ed.InputTrack = track;
  ed.InputX = x;
  ed.InputY = y;
  ed.InputMax = maxLen;
  ed.InputFg = fg;
  ed.InputBg = bg;
  ed.InputDone = false;  // InputCursor is kept; the next step brings it into range
  const Track* t = track != 0 ? SlotAt(app.world.Tracks, track) : nullptr;
  ed.InputOldName = t ? t->Name : std::string();
}

void LineInputStep(App& app) {
  if (!app.g.Cmd.starts_with("(i)")) return;
  LineEditor& ed = app.line;
  std::string k = app.g.Cmd.substr(3);
  std::string* target = EditTarget(app);
  std::string gone;  // stands in for a renamed track that was deleted meanwhile
  std::string& text = target ? *target : gone;

  double x = ed.InputX, y = ed.InputY;
  double bottom = ed.InputPrompt.empty() ? y + 15 : y + 31;
  FillBox(app.mainImage, x, y, x + 8.0 * ed.InputMax, bottom, ed.InputBg);
  const int64_t cursor = k.empty() ? ed.InputCursor : ApplyKey(ed, text, k);
  ed.InputCursor = static_cast<int32_t>(std::clamp<int64_t>(cursor, 1, static_cast<int64_t>(text.size()) + 1));
  DrawLineEditor(app.mainImage, ed, text);
  if (!ed.InputDone) return;
  app.g.Cmd.clear();  // Enter ends line input
  Track* renamed = ed.InputTrack != 0 ? SlotAt(app.world.Tracks, ed.InputTrack) : nullptr;
  if (renamed && renamed->Name.find_first_not_of(' ') == std::string::npos) {
    renamed->Name = ed.InputOldName;
    SetStatus(app.g, "Error: a track needs a name");
  } else if (ed.InputTrack != 0) {
    FinishRename(app.world, app.g, ed.InputTrack, ed.InputOldName);
  }
  EndChange(app);  // a rename is one undo step
}

Track* TrackBeingRenamed(App& app) {
  if (!app.g.Cmd.starts_with("(i)") || app.line.InputTrack == 0) return nullptr;
  return SlotAt(app.world.Tracks, app.line.InputTrack);
}

void CancelRename(App& app) {
  if (Track* t = TrackBeingRenamed(app)) t->Name = app.line.InputOldName;
  if (app.g.Cmd.starts_with("(i)")) app.g.Cmd.clear();
}

}  // namespace velmora
