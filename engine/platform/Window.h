#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Result.h"
#include "engine/platform/DisplayProfile.h"

namespace ash {

class World;

// Desktop is OpenGL 3.3 core, Es is OpenGL ES 3.0; Auto takes the first that opens.
enum class GlApi { Auto, Desktop, Es };
// Detect makes a phone of a display under DisplayProfile::kPhoneBelowInches (never of a
// hidden window's).
enum class PhoneMode { Detect, On, Off };

struct WindowOptions {
  std::string title = "Ashgrove";
  int width = 1280, height = 720;  // window size in screen coordinates
  bool fullscreen = false;         // desktop-sized borderless full screen
  bool hidden = false;             // screenshots and tests
  bool vsync = true;
  GlApi gl = GlApi::Auto;
  PhoneMode phone = PhoneMode::Detect;
};

// The SDL2 window with its GL context. It feeds a world: touches and the mouse
// (finger 0) into TouchInput, direction keys into the key finger, the drawable size
// into Screen and the renderer's viewport, focus into AudioSystem and TouchInput (a
// pause request, every finger cancelled). A turned or resized screen cancels every
// finger too, without the pause.
//
// On a phone it is full screen (unless hidden) and landscape, gives Screen its pixels
// per millimetre and safe margins, and hides the cursor when there is a touch screen.
// The screen is kept awake while the window has focus.
class Window {
 public:
  // Fails when there is no display or no usable GL context.
  static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Connects the world (renderer context, screen size) in place of the one before.
  Result<> Attach(World& world);
  // Disconnects the world; it keeps running without a picture.
  void Detach();
  // Handles pending events; false once the window was asked to close.
  bool PumpEvents();
  void Present();

  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  bool focused() const { return focused_; }
  // Desktop or Es: what the context is.
  GlApi glApi() const { return api_; }
  const DisplayProfile& display() const { return display_; }
  bool vsync() const { return vsync_; }
  // The display's refresh rate in Hz; 0 when unknown.
  int refreshRate() const;
  // F3 flips it.
  bool overlayRequested() const { return overlay_; }
  void SetOverlayRequested(bool on) { overlay_ = on; }

 private:
  Window() = default;
  void UpdateSize();
  // Cancels every finger and the mouse's: lost focus, a turned or resized screen.
  void LiftFingers();
  int FingerFor(int64_t sdlFinger, bool create);
  void ApplyCursor();

  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  World* world_ = nullptr;
  int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
  bool focused_ = true;
  GlApi api_ = GlApi::Desktop;
  DisplayProfile display_;
  bool touchScreen_ = false;
  bool vsync_ = false;
  bool overlay_ = false;
  bool mouseDown_ = false;
  bool closed_ = false;
  int cursorMode_ = -1;
  std::unordered_map<int64_t, int> fingers_;  // SDL finger id -> our finger id (1 and up)
  int nextFinger_ = 1;
};

}  // namespace ash
