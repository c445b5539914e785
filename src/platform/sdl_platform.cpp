// The SDL2 window: uploads the window image to a streaming texture and turns SDL events
// into the program's key codes and mouse state.
#include "platform/sdl_platform.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

#include "platform/pause_clock.h"
#include "platform/window_fit.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace velmora {

namespace {

// Extended-key codes of the keys SDL reports by key symbol.
const char* ExtendedCode(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return "H";
    case SDLK_DOWN: return "P";
    case SDLK_LEFT: return "K";
    case SDLK_RIGHT: return "M";
    case SDLK_INSERT: return "R";
    case SDLK_DELETE: return "S";
    case SDLK_HOME: return "G";
    case SDLK_END: return "O";
    case SDLK_PAGEUP: return "I";
    case SDLK_PAGEDOWN: return "Q";
    case SDLK_F1: return ";";
    case SDLK_F2: return "<";
    case SDLK_F3: return "=";
    case SDLK_F4: return ">";
    case SDLK_F5: return "?";
    case SDLK_F6: return "@";
    case SDLK_F7: return "A";
    case SDLK_F8: return "B";
    case SDLK_F9: return "C";
    case SDLK_F10: return "D";
    case SDLK_F12: return "\x86";
    default: return nullptr;
  }
}

// With NumLock off the keypad's digits and point act as the keys printed under them.
const char* KeypadCode(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_KP_8: return "H";
    case SDL_SCANCODE_KP_2: return "P";
    case SDL_SCANCODE_KP_4: return "K";
    case SDL_SCANCODE_KP_6: return "M";
    case SDL_SCANCODE_KP_0: return "R";
    case SDL_SCANCODE_KP_PERIOD: return "S";
    case SDL_SCANCODE_KP_7: return "G";
    case SDL_SCANCODE_KP_1: return "O";
    case SDL_SCANCODE_KP_9: return "I";
    case SDL_SCANCODE_KP_3: return "Q";
    default: return nullptr;
  }
}

// Button states still to be shown, oldest first: each read shows the next one, so a
// press and release that both arrive between two reads are seen as one click. Only the
// latest few are kept. Changes during a wait (a modal read until the next mouse read)
// are not queued at all.
constexpr size_t kMaxPendingButtons = 4;

class SdlPlatform : public Platform {
 public:
  ~SdlPlatform() override {
#ifdef __EMSCRIPTEN__
    if (hidden_) {
      emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
      emscripten_set_beforeunload_callback(nullptr, nullptr);
    }
#endif
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool Open(const WindowOptions& o, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return Fail(error);
    const int scale = o.Scale > 0 ? o.Scale : DesktopScale();
    scaling_ = o.Shown;
#ifdef __EMSCRIPTEN__
    // SDL would hand the page back to the browser after every present, with a sleep of 0 ms
    // that a browser stretches to 4 ms or more; the pause after each pass does that already.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    // The page sizes the canvas (to fill the page, or in whole steps by its own F11) and
    // SDL keeps the canvas's pixels at that size: the picture fills them.
    scaling_ = Scaling::Fill;
#endif
    scalingChanged_ = o.ScalingChanged;
    window_ = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWindowWidth * scale, kWindowHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) return Fail(error);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return Fail(error);
    // Set before the renderer exists, the minimum is lost on some X11 set-ups.
    SDL_SetWindowMinimumSize(window_, kWindowWidth, kWindowHeight);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kWindowWidth, kWindowHeight);
    if (!texture_) return Fail(error);
    SetIcon(o.Icon);
    SDL_StartTextInput();
    return true;
  }

#ifdef __EMSCRIPTEN__
  // A browser tab hidden (another tab, a minimised window) or about to be closed or
  // reloaded: the page ends with no word to the program, so `save` runs at once, from the
  // browser's event, while the program sleeps between passes or waits for a key.
  void WhenHidden(std::function<void()> save) override {
    hidden_ = std::move(save);
    emscripten_set_visibilitychange_callback(
        this, false, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
          if (e->hidden) static_cast<SdlPlatform*>(self)->hidden_();
          return false;
        });
    emscripten_set_beforeunload_callback(this, [](int, const void*, void* self) -> const char* {
      static_cast<SdlPlatform*>(self)->hidden_();
      return nullptr;
    });
  }
#endif

  void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }

  void Present(const Image& window) override {
    Pump();
    SDL_UpdateTexture(texture_, nullptr, window.Pixels.data(), window.Pitch);
    Show();
#ifdef __EMSCRIPTEN__
    if (!presented_) {  // the page times its load by this
      presented_ = true;
      EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    }
#endif
  }

  std::string ReadKey(bool modal) override {
    if (modal) inWait_ = true;
    Pump();
    if (keys_.empty()) return {};
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
  }

  MouseState ReadMouse() override {
    inWait_ = false;
    Pump();
    if (!pendingButtons_.empty()) {
      shownButtons_ = pendingButtons_.front();
      pendingButtons_.pop_front();
    } else {
      shownButtons_ = VisibleButtons();  // what a wait changed, without its queue
    }
    MouseState m = mouse_;
    m.Buttons = shownButtons_;
    if (!inside_) m.X = m.Y = -1;
    return m;
  }

  void ShowPointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
  double Timer() override {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }
#ifdef __EMSCRIPTEN__
  // The page's sleeps wake late (see PauseClock); the overrun comes off the next pauses.
  void Sleep(int ms) override {
    if (const auto sleep = pauses_.Begin(Timer(), ms)) {
      emscripten_sleep(static_cast<unsigned>(*sleep));
      pauses_.End(Timer());
    }
  }
#else
  void Sleep(int ms) override { SDL_Delay(static_cast<Uint32>(std::max(ms, 0))); }
#endif

 private:
  static bool Fail(std::string& error) {
    error = SDL_GetError();
    return false;
  }

  static int DesktopScale() {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return 1;
    return std::max(1, std::min(r.w / kWindowWidth, (r.h - 40) / kWindowHeight));
  }

  // `icon` carries alpha in the top byte of its pixels.
  void SetIcon(const Image& icon) {
    if (icon.Width <= 0 || icon.Height <= 0) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(icon.Pixels.data()), icon.Width, icon.Height, 32, icon.Pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }

  WindowFit Fit(int w, int h) const { return FitPicture(w, h, kWindowWidth, kWindowHeight, scaling_); }

  // The texture centred on black: at the largest whole scale that fits, or filling the
  // window; a fill is first enlarged by a whole factor without smoothing, then smoothed
  // down to its size, so the pixels stay sharp and evenly wide.
  void Show() {
    int w = kWindowWidth, h = kWindowHeight;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const WindowFit fit = Fit(w, h);
    const SDL_Rect dst{fit.OffX, fit.OffY, fit.W, fit.H};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Texture* shown = texture_;
    if (scaling_ == Scaling::Fill && (fit.W != kWindowWidth * fit.Scale || fit.H != kWindowHeight * fit.Scale)) {
      SDL_Texture* big = Prescaled(fit.Scale);
      if (big && SDL_SetRenderTarget(renderer_, big) == 0) {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        shown = big;
      }
    }
    SDL_RenderCopy(renderer_, shown, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

  // The smoothed target texture of `factor` times the picture, made when the factor changes.
  SDL_Texture* Prescaled(int factor) {
    if (prescaled_ && prescaledFactor_ == factor) return prescaled_;
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_TARGET,
                                   kWindowWidth * factor, kWindowHeight * factor);
    prescaledFactor_ = factor;
    if (prescaled_) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    return prescaled_;
  }

  // Window point (SDL's mouse coordinates) -> picture pixel, through the drawing's fit.
  void MovePointer(int x, int y) {
    lastX_ = x;
    lastY_ = y;
    int ww = kWindowWidth, wh = kWindowHeight, ow = kWindowWidth, oh = kWindowHeight;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (ww > 0 && wh > 0) {  // the drawable may have more pixels than the window has points
      x = static_cast<int>(static_cast<int64_t>(x) * ow / ww);
      y = static_cast<int>(static_cast<int64_t>(y) * oh / wh);
    }
    inside_ = WindowToPicture(Fit(ow, oh), x, y, kWindowWidth, kWindowHeight, mouse_.X, mouse_.Y);
  }

  // A window manager makes a full-screen window cover the display. Without one (no frame
  // around the window) nothing would resize it, so the window itself drops its frame and
  // takes the display's place and size, and gets its old ones back when it leaves.
  void ToggleFullScreen() {
    if (ownFullScreen_) {
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, restore_.w, restore_.h);
      SDL_SetWindowPosition(window_, restore_.x, restore_.y);
      ownFullScreen_ = false;
    } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      SDL_SetWindowFullscreen(window_, 0);
    } else {
      int top = 0;
      const bool managed = SDL_GetWindowBordersSize(window_, &top, nullptr, nullptr, nullptr) == 0 && top > 0;
      SDL_Rect screen;
      const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
      if (managed || SDL_GetDisplayBounds(display, &screen) != 0) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      } else {
        SDL_GetWindowPosition(window_, &restore_.x, &restore_.y);
        SDL_GetWindowSize(window_, &restore_.w, &restore_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        ownFullScreen_ = true;
      }
    }
    Show();
  }

  void ToggleScaling() {
    scaling_ = scaling_ == Scaling::Whole ? Scaling::Fill : Scaling::Whole;
    MovePointer(lastX_, lastY_);
    Show();
    if (scalingChanged_) scalingChanged_(scaling_);
  }

  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        keys_.push_back("\xFFk");
        break;
      case SDL_TEXTINPUT: {
        // Typed characters arrive here as UTF-8 with Shift applied ("+", "Y", "Ä", ...).
        std::vector<std::string> typed = Cp437Keys(e.text.text);
        keys_.insert(keys_.end(), typed.begin(), typed.end());
        break;
      }
      case SDL_KEYDOWN:
        KeyDown(e.key.keysym);
        break;
      case SDL_MOUSEMOTION:
        MovePointer(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2
                  : e.button.button == SDL_BUTTON_MIDDLE ? 4 : 0;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          mouse_.Buttons |= bit;
          if (inWait_) pressedInWait_ |= bit;
        } else {
          mouse_.Buttons &= ~bit;
          if (pressedInWait_ & bit) {  // the end of a press the program never saw
            pressedInWait_ &= ~bit;
            break;
          }
        }
        if (inWait_) break;
        const int last = pendingButtons_.empty() ? shownButtons_ : pendingButtons_.back();
        if (VisibleButtons() != last) pendingButtons_.push_back(VisibleButtons());
        if (pendingButtons_.size() > kMaxPendingButtons) pendingButtons_.pop_front();
        break;
      }
      case SDL_MOUSEWHEEL:
        mouse_.Wheel += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) inside_ = false;
        if (e.window.event == SDL_WINDOWEVENT_ENTER) inside_ = true;
        // A new size or an uncovered window shows the last picture again at once.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) Show();
        break;
      default:
        break;
    }
  }

  void KeyDown(const SDL_Keysym& k) {
    const bool shift = (k.mod & KMOD_SHIFT) != 0;
    const bool alt = (k.mod & KMOD_ALT) != 0;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    if (alt && k.sym == SDLK_F4) {
      keys_.push_back("\xFFk");
      return;
    }
    // Undo and redo: the control codes of Ctrl+Z and Ctrl+Y; Ctrl+Shift+Z redoes too.
    if (ctrl && !alt && (k.sym == SDLK_z || k.sym == SDLK_y)) {
      keys_.push_back(k.sym == SDLK_y || shift ? kKeyRedo : kKeyUndo);
      return;
    }
    if (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) {
      ToggleFullScreen();
      return;
    }
    if (k.sym == SDLK_F11 && !alt && !ctrl) {
      ToggleScaling();
      return;
    }
    switch (k.sym) {
      case SDLK_BACKSPACE: keys_.push_back("\b"); return;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: keys_.push_back("\r"); return;
      case SDLK_ESCAPE: keys_.push_back("\x1b"); return;
      case SDLK_TAB:
        if (shift) keys_.push_back("\xFF\x0F");
        keys_.push_back("\t");
        return;
      default:
        break;
    }
    const char* code = ExtendedCode(k.sym);
    if (!code && (k.mod & KMOD_NUM) == 0) code = KeypadCode(k.scancode);
    if (code) keys_.push_back(std::string("\xFF") + code);
  }

  std::function<void()> hidden_;  // set by WhenHidden (browser only)
#ifdef __EMSCRIPTEN__
  // Overruns made up to the longest pause between passes; a sleep at least every frame.
  PauseClock pauses_{0.010, 0.016};
  bool presented_ = false;
#endif
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;  // fill: the picture enlarged by prescaledFactor_
  int prescaledFactor_ = 0;
  Scaling scaling_ = Scaling::Whole;  // set by Open, switched by F11
  std::function<void(Scaling)> scalingChanged_;
  bool ownFullScreen_ = false;        // full screen without a window manager
  SDL_Rect restore_{};                // window place and size before that
  int lastX_ = 0, lastY_ = 0;         // latest pointer position, window points (as SDL gives it)
  std::deque<std::string> keys_;
  MouseState mouse_;             // latest pointer, wheel and button state from SDL
  std::deque<int> pendingButtons_;  // button states not yet shown, see kMaxPendingButtons
  int shownButtons_ = 0;         // the buttons the last read showed
  bool inWait_ = false;          // from a modal key read to the next mouse read
  int pressedInWait_ = 0;        // buttons pressed during a wait, hidden until let go

  int VisibleButtons() const { return mouse_.Buttons & ~pressedInWait_; }
  bool inside_ = false;
};

}  // namespace

std::unique_ptr<Platform> MakeSdlPlatform(const WindowOptions& options, std::string& error) {
  auto p = std::make_unique<SdlPlatform>();
  if (!p->Open(options, error)) return nullptr;
  return p;
}

}  // namespace velmora
