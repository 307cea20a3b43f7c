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

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return std::unique_ptr<Window>();
  };
  // Touches arrive as finger events; the synthesised mouse copies would double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A phone's back button reaches the game (it pauses) instead of closing the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
  if (!w->window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(std::string("cannot open a window: ") + SDL_GetError());
  }
  w->context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(w->window_));
  if (!w->context_) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(w->window_), w->context_);
  w->vsync_ = options.vsync && !options.hidden && SDL_GL_SetSwapInterval(1) == 0;
  if (!w->vsync_) SDL_GL_SetSwapInterval(0);
  w->UpdateSize();
  return w;
}

Window::~Window() {
  Attach(nullptr);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::Attach(World* world) {
  if (world_)
    if (auto* r = world_->GetSystem<Renderer>()) r->DetachContext();
  world_ = world;
  fingers_.clear();
  mouseDown_ = false;
  cursorMode_ = -1;
  if (!world_) return {};
  UpdateSize();
  auto* r = world_->GetSystem<Renderer>();
  ASH_ASSERT(r, "Renderer is missing from the engine's system list");
  return r->AttachContext();
}

void Window::UpdateSize() {
  SDL_Window* w = static_cast<SDL_Window*>(window_);
  SDL_GetWindowSize(w, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(w, &drawableW_, &drawableH_);
  if (!world_) return;
  if (auto* s = world_->GetSystem<Screen>()) s->SetSize(drawableW_, drawableH_);
  if (auto* r = world_->GetSystem<Renderer>()) r->SetViewport(drawableW_, drawableH_);
}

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
  int mode = int(c->lockState) * 2 + (c->visible ? 1 : 0);
  if (mode == cursorMode_) return;
  cursorMode_ = mode;
  SDL_Window* w = static_cast<SDL_Window*>(window_);
  // The mouse stays an absolute finger, so lock and confine both keep it in the window.
  SDL_SetWindowGrab(w, c->lockState != CursorLockMode::None ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(c->visible ? SDL_ENABLE : SDL_DISABLE);
}

namespace {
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
    float sx = windowW_ > 0 ? float(drawableW_) / windowW_ : 1,
          sy = windowH_ > 0 ? float(drawableH_) / windowH_ : 1;
    return Vec2{x * sx, drawableH_ - 1 - y * sy};
  };
  auto fingerPos = [&](float nx, float ny) { return Vec2{nx * drawableW_, (1 - ny) * drawableH_}; };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateSize();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
          focused_ = false;
          if (world_)
            if (auto* a = world_->GetSystem<AudioSystem>()) a->Pause();
          if (touch) touch->CancelAll();
          mouseDown_ = false;
          fingers_.clear();
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
          focused_ = true;
          if (world_)
            if (auto* a = world_->GetSystem<AudioSystem>()) a->Resume();
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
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
          fingers_.erase(e.tfinger.fingerId);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        Key k;
        if (touch && KeyFor(e.key.keysym.sym, &k)) touch->SetKeyState(k, down);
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
  ApplyCursor();
  return !closed_;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace ash
