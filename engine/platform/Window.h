#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace ash {

class World;

struct WindowOptions {
  std::string title = "Ashgrove";
  int width = 1280, height = 720;  // window size in screen coordinates
  bool fullscreen = false;         // desktop-sized borderless full screen
  bool hidden = false;             // screenshots and tests
  bool vsync = true;
};

// The SDL2 window with its OpenGL 3.3 core context. It feeds a world: touches and
// the mouse (finger 0) into TouchInput, direction keys into the key finger, the
// drawable size into Screen and the renderer's viewport, focus into AudioSystem.
class Window {
 public:
  // Null with error set when there is no display or no usable GL context.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Connects the world (renderer context, screen size); null disconnects.
  // Returns an error message, empty on success.
  std::string Attach(World* world);
  // Handles pending events; false once the window was asked to close.
  bool PumpEvents();
  void Present();

  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  bool focused() const { return focused_; }
  bool vsync() const { return vsync_; }
  // The display's refresh rate in Hz; 0 when unknown.
  int refreshRate() const;
  // F3 flips it.
  bool overlayRequested() const { return overlay_; }
  void SetOverlayRequested(bool on) { overlay_ = on; }

 private:
  Window() = default;
  void UpdateSize();
  int FingerFor(int64_t sdlFinger, bool create);
  void ApplyCursor();

  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  World* world_ = nullptr;
  int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
  bool focused_ = true;
  bool vsync_ = false;
  bool overlay_ = false;
  bool mouseDown_ = false;
  bool closed_ = false;
  int cursorMode_ = -1;
  std::unordered_map<int64_t, int> fingers_;  // SDL finger id -> our finger id (1 and up)
  int nextFinger_ = 1;
};

}  // namespace ash
