/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into calls on the
 * attached world. Open tries the GL APIs in turn, Attach hands the context and sizes to a world,
 * and PumpEvents then routes input, focus and size changes before it applies the cursor. world_ is
 * borrowed and may be null; size, focus and the close request are still tracked then. fingers_ and
 * mouseDown_ decide which touches are passed on, so cancelling touches clears both.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Cursor.h"
#include "engine/input/TouchInput.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"

namespace ash {

namespace {

// SDL reads these when it creates the window and context, so they must be set before
// SDL_CreateWindow, and again for each API tried.
void SetContextAttributes(GlApi api) {
  const bool es = api == GlApi::Es;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// A 2400 x 1080 display at 400 DPI has a diagonal of about 2632 / 400 = 6.6 inches, below the 8
// inch limit, so Detect makes it a phone.
DisplayProfile ProfileOfDisplay(const WindowOptions& options) {
  if (options.phone == PhoneMode::Off || (options.hidden && options.phone == PhoneMode::Detect)) return {};
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
  float ddpi = 0;
  // Choose treats 0 as an unknown DPI; only PhoneMode::On can still give a phone then.
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0) ddpi = 0;
  // A hidden phone window (screenshots) measures itself, not the display behind it.
  if (options.hidden || mode.w <= 0 || mode.h <= 0) {
    mode.w = options.width;
    mode.h = options.height;
  }
  return DisplayProfile::Choose(mode.w, mode.h, ddpi, options.phone == PhoneMode::On);
}

}  // namespace

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
  auto fail = [](std::string msg) -> Result<std::unique_ptr<Window>> { return Fail(std::move(msg)); };
  // Touches arrive as finger events; the synthesised mouse copies would double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A phone's back button reaches the game (it pauses) instead of closing the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The controls are laid out for landscape; systems that rotate for apps honour this.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
  std::unique_ptr<Window> w(new Window());
  w->display_ = ProfileOfDisplay(options);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen || (w->display_.phone && !options.hidden)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  // The pixel format is chosen with the window on some systems, so each API gets its own.
  std::string why;
  // Auto tries Desktop, then Es. An explicit choice sits in the first slot and count stops the
  // loop there, so it never falls back to the other API.
  const GlApi tries[2] = {options.gl == GlApi::Es ? GlApi::Es : GlApi::Desktop, GlApi::Es};
  const int count = options.gl == GlApi::Auto ? 2 : 1;
  for (int i = 0; i < count && !w->context_; ++i) {
    SetContextAttributes(tries[i]);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!w->window_) {
      // Messages accumulate, so a failed Auto reports the reason for both attempts.
      why += std::string(why.empty() ? "" : "; ") + "cannot open a window: " + SDL_GetError();
      continue;
    }
    w->context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(w->window_));
    if (w->context_) {
      w->api_ = tries[i];
      break;
    }
    why += std::string(why.empty() ? "" : "; ") +
           (tries[i] == GlApi::Es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
           SDL_GetError();
    SDL_DestroyWindow(static_cast<SDL_Window*>(w->window_));
    // Cleared so that the destructor cannot destroy this window a second time.
    w->window_ = nullptr;
  }
  if (!w->context_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(w->window_), w->context_);
  // vsync_ records what the driver accepted, not what was asked for. A hidden window never waits
  // for the display.
  w->vsync_ = options.vsync && !options.hidden && SDL_GL_SetSwapInterval(1) == 0;
  if (!w->vsync_) SDL_GL_SetSwapInterval(0);
  for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
    if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) w->touchScreen_ = true;
  SDL_DisableScreenSaver();
  // No world is attached yet, so this only records the sizes; Attach calls it again to pass them
  // on.
  w->UpdateSize();
  return w;
}

Window::~Window() {
  // Must come first: the renderer detaches while its GL context still exists. The context then
  // goes before its window.
  Detach();
  SDL_EnableScreenSaver();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Detach() {
  if (world_)
    if (auto* r = world_->GetSystem<Renderer>()) r->DetachContext();
  world_ = nullptr;
  // Fingers still held are forgotten, so a world attached later hears of them only after a new
  // press. The -1 below makes ApplyCursor set the cursor afresh for that world.
  fingers_.clear();
  mouseDown_ = false;
  cursorMode_ = -1;
}

Result<> Window::Attach(World& world) {
  Detach();
  // Set before UpdateSize, which would otherwise skip Screen and the renderer. The pointer is not
  // owned, so the world must stay alive until Detach or the next Attach.
  world_ = &world;
  UpdateSize();
  auto* r = world_->GetSystem<Renderer>();
  ASH_ASSERT(r, "Renderer is missing from the engine's system list");
  return r->AttachContext();
}

void Window::UpdateSize() {
  SDL_Window* w = static_cast<SDL_Window*>(window_);
  // Window size is in screen coordinates and drawable size in pixels; they differ on high-DPI
  // displays. Mouse events use the first, rendering and widgets the second.
  SDL_GetWindowSize(w, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(w, &drawableW_, &drawableH_);
  if (!world_) return;
  // At 400 DPI a phone has 400 / 25.4 = 15.7 pixels per millimetre, so side is about 63 pixels and
  // end about 24. Both are 0 when not a phone.
  if (auto* s = world_->GetSystem<Screen>()) {
    s->SetSize(drawableW_, drawableH_);
    s->SetPixelsPerMm(display_.pixelsPerMm);
    // Notches are at a short edge, wherever the system turned it.
    float side = display_.sideMarginPx(), end = display_.endMarginPx();
    if (drawableW_ >= drawableH_)
      s->SetSafeMargins(side, side, end, end);
    else
      s->SetSafeMargins(end, end, side, side);
  }
  if (auto* r = world_->GetSystem<Renderer>()) r->SetViewport(drawableW_, drawableH_);
}

// A finger held while the screen turns or changes size is reported from then on at
// another place of the picture (turned half round, the one on the stick lands in the
// opposite corner and walks the player off sideways; the look touchpad swings by the
// jump). Each finger is cancelled and counts again once it is put down anew.
void Window::LiftFingers() {
  if (world_)
    if (auto* touch = world_->GetSystem<TouchInput>()) touch->CancelAll();
  mouseDown_ = false;
  // nextFinger_ keeps counting, so a finger put down later does not get the id of a cancelled one.
  fingers_.clear();
}

// Maps SDL's finger id to a small one of our own. Only a press passes create; a move or release of
// an unknown finger gets -1 and is dropped, which is how cancelled fingers stay silent.
int Window::FingerFor(int64_t sdlFinger, bool create) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // Finger 0 is the mouse; the key finger's id is reserved.
  if (nextFinger_ == TouchInput::kKeyFingerId) ++nextFinger_;
  return fingers_[sdlFinger] = nextFinger_++;
}

void Window::ApplyCursor() {
  if (!world_) return;
  auto* c = world_->GetSystem<Cursor>();
  if (!c) return;
  // A finger needs no pointer on a phone's touch screen.
  const bool visible = c->visible && !(display_.phone && touchScreen_);
  // Packs both settings into one number, so SDL is called only when either changes: lock state
  // value 1 with a visible cursor gives 3, hidden gives 2.
  int mode = int(c->lockState) * 2 + (visible ? 1 : 0);
  if (mode == cursorMode_) return;
  cursorMode_ = mode;
  SDL_Window* w = static_cast<SDL_Window*>(window_);
  // The mouse stays an absolute finger, so lock and confine both keep it in the window.
  SDL_SetWindowGrab(w, c->lockState != CursorLockMode::None ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

namespace {
// Matches the key's symbol, which follows the keyboard layout, not its physical position. For
// other keys it returns false and leaves *out unset.
bool KeyFor(SDL_Keycode k, Key* out) {
  switch (k) {
    case SDLK_w:
      *out = Key::W;
      return true;
    case SDLK_a:
      *out = Key::A;
      return true;
    case SDLK_s:
      *out = Key::S;
      return true;
    case SDLK_d:
      *out = Key::D;
      return true;
    case SDLK_UP:
      *out = Key::Up;
      return true;
    case SDLK_LEFT:
      *out = Key::Left;
      return true;
    case SDLK_DOWN:
      *out = Key::Down;
      return true;
    case SDLK_RIGHT:
      *out = Key::Right;
      return true;
    default:
      return false;
  }
}
}  // namespace

bool Window::PumpEvents() {
  TouchInput* touch = world_ ? world_->GetSystem<TouchInput>() : nullptr;
  // Screen pixels with the origin at the bottom left, as widgets expect.
  auto mousePos = [&](int x, int y) {
    // With a 1280 x 720 window and a 2560 x 1440 drawable the scale is 2, so a click at (100, 0)
    // becomes (200, 1439). A zero window size falls back to a scale of 1.
    float sx = windowW_ > 0 ? float(drawableW_) / windowW_ : 1,
          sy = windowH_ > 0 ? float(drawableH_) / windowH_ : 1;
    return Vec2{x * sx, drawableH_ - 1 - y * sy};
  };
  // SDL gives finger positions as fractions from the top left, so window size plays no part: y =
  // 0.25 of 1440 pixels becomes 1080.
  auto fingerPos = [&](float nx, float ny) { return Vec2{nx * drawableW_, (1 - ny) * drawableH_}; };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          // Compared before UpdateSize overwrites the old size. SDL can send both events for one
          // resize; the second then finds the size unchanged and does not cancel fingers put down
          // in between.
          const bool reshaped = e.window.data1 != windowW_ || e.window.data2 != windowH_;
          UpdateSize();
          if (reshaped) LiftFingers();
        }
        // The focused_ check makes repeated events harmless, so Pause and Resume alternate.
        // Regaining focus resumes the audio but does not withdraw the pause request.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
          focused_ = false;
          if (world_)
            if (auto* a = world_->GetSystem<AudioSystem>()) a->Pause();
          LiftFingers();
          if (touch) touch->RequestPause();
          SDL_EnableScreenSaver();
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
          focused_ = true;
          if (world_)
            if (auto* a = world_->GetSystem<AudioSystem>()) a->Resume();
          SDL_DisableScreenSaver();
        }
        break;
      case SDL_DISPLAYEVENT:
        // A half turn keeps the width and height, so the size check above would not notice it.
        if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION) LiftFingers();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // BeginTouch's result becomes mouseDown_, so moves and the release are forwarded only for
        // a press it returned true for.
        if (touch && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !mouseDown_)
          mouseDown_ = touch->BeginTouch(0, mousePos(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (touch && mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
          touch->MoveTouch(0, mousePos(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (touch && mouseDown_ && e.button.button == SDL_BUTTON_LEFT) {
          touch->EndTouch(0, mousePos(e.button.x, e.button.y));
          mouseDown_ = false;
        }
        break;
      case SDL_FINGERDOWN:
        // Catches a touch screen that was not listed when the window opened; ApplyCursor below can
        // then hide the pointer on a phone.
        if (!touchScreen_ && SDL_GetTouchDeviceType(e.tfinger.touchId) == SDL_TOUCH_DEVICE_DIRECT) {
          touchScreen_ = true;
          cursorMode_ = -1;
        }
        if (touch)
          touch->BeginTouch(FingerFor(e.tfinger.fingerId, true), fingerPos(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (int id = FingerFor(e.tfinger.fingerId, false); touch && id >= 0)
          touch->MoveTouch(id, fingerPos(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (int id = FingerFor(e.tfinger.fingerId, false); id >= 0) {
          if (touch) touch->EndTouch(id, fingerPos(e.tfinger.x, e.tfinger.y));
          // Forgotten even without a world; the next press gets a new id.
          fingers_.erase(e.tfinger.fingerId);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        Key k;
        if (touch && KeyFor(e.key.keysym.sym, &k)) touch->SetKeyState(k, down);
        // Ignoring repeats makes a held key flip the overlay once.
        if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F3) overlay_ = !overlay_;
        if (touch && down && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
          touch->PressBack();
        break;
      }
      default:
        break;
    }
  }
  // Runs after the queue is empty, so it sees the final state, including a touch screen found just
  // now.
  ApplyCursor();
  // closed_ is never reset here, so later calls return false too.
  return !closed_;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  // Asks for the display the window is on now, so the answer can change when the window moves.
  int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace ash
