#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/RunnerSession.h"
#include "app/Runners.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace ash {

namespace {

// Frames per second, milliseconds per frame (averaged over half a second) and the
// last frame's draw calls.
class FrameTimer {
 public:
  void Frame(double seconds) {
    sum_ += seconds;
    ++frames_;
    if (sum_ >= 0.5) {
      ms_ = sum_ * 1000 / frames_;
      fps_ = frames_ / sum_;
      sum_ = 0;
      frames_ = 0;
    }
  }
  std::string Text(int drawCalls) const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms  %d draws", fps_, ms_, drawCalls);
    return buf;
  }

 private:
  double sum_ = 0, ms_ = 0, fps_ = 0;
  int frames_ = 0;
};

int NoDisplay(const RunnerOptions& options, const std::string& why) {
  if (options.screenshotPath.empty())
    std::cerr << "ashgrove: no display to open a window on (" << why
              << "); use --headless to run without one, or --screenshot OUT.png under xvfb-run\n";
  else
    std::cerr << "ashgrove: --screenshot needs a display for its GL context (" << why
              << "); run it under xvfb-run -a, or use --headless\n";
  return kExitFailure;
}

}  // namespace

int RunWindowed(const RunnerOptions& options) {
  const bool screenshot = !options.screenshotPath.empty();
  if (!screenshot && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return NoDisplay(options, "DISPLAY is not set");
  WindowOptions wo;
  if (options.width > 0) wo.width = options.width;
  if (options.height > 0) wo.height = options.height;
  wo.fullscreen = options.fullscreen && !screenshot;
  wo.hidden = screenshot;
  wo.gl = options.gles ? GlApi::Es : GlApi::Auto;
  wo.phone = options.phone > 0 ? PhoneMode::On : options.phone < 0 ? PhoneMode::Off : PhoneMode::Detect;
  Result<std::unique_ptr<Window>> opened = Window::Open(wo);
  if (!opened) return NoDisplay(options, opened.error());
  std::unique_ptr<Window> window = std::move(*opened);
  Log::Info(std::string("GL context: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            (window->display().phone ? " (phone)" : ""));
  window->SetOverlayRequested(options.fpsOverlay);

  int status = kExitOk;
  {
    RunnerSession session(options);
    if (!session.Begin()) return session.exitStatus();
    World& world = session.world();
    if (Result<> attached = window->Attach(world); !attached) {
      Log::Error("renderer: " + attached.error());
      return kExitFailure;
    }
    Renderer* renderer = world.GetSystem<Renderer>();
    renderer->SetOffscreen(screenshot);
    // While a scene loads, frames of the one still on screen show its loading screen move.
    world.SetLoadPresenter([&] {
      renderer->Step(FramePhase::Render, world);
      if (!screenshot) window->Present();
    });
    FrameTimer timer;
    // Vsync alone paces the loop only on displays of at most 60 Hz.
    const bool capFrames = !window->vsync() || window->refreshRate() == 0 || window->refreshRate() > 61;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // A screenshot without a run length shows the first frame.
    const bool oneFrame = screenshot && options.FrameBudget() < 0;
    int shots = 0;
    for (int64_t frame = 0; !(oneFrame ? frame >= 1 : session.Done()); ++frame) {
      if (!window->PumpEvents()) break;
      auto now = Clock::now();
      double real = std::chrono::duration<double>(now - last).count();
      last = now;
      // Screenshots use the fixed frame time, like the headless runner; play follows
      // the clock (capped so that a stall is not one huge step).
      float dt = screenshot || options.dtGiven ? options.dt : float(std::clamp(real, 1e-4, 0.1));
      timer.Frame(real);
      renderer->SetOverlayText(window->overlayRequested() ? timer.Text(renderer->stats().drawCalls)
                                                          : std::string());
      if (!session.Step(dt)) {
        status = session.exitStatus();
        break;
      }
      // The time of the next frame of the strip, if any is left.
      const double next = options.screenshotEvery > 0 ? options.screenshotEvery * double(shots + 1)
                          : size_t(shots) < options.screenshotAt.size() ? options.screenshotAt[size_t(shots)]
                                                                        : -1;
      if (screenshot && next >= 0 && world.time().unscaledTime + 1e-6 >= next) {
        // A strip of frames from one run: OUT-001.png, OUT-002.png...
        std::filesystem::path out(options.screenshotPath);
        char index[16];
        std::snprintf(index, sizeof index, "-%03d", ++shots);
        out.replace_filename(out.stem().string() + index + out.extension().string());
        if (Result<> saved = renderer->SaveScreenshot(out.string()); !saved) {
          Log::Error(saved.error());
          status = kExitFailure;
          break;
        }
      }
      if (screenshot) continue;
      window->Present();
      // In the background the game is paused: a few frames a second keep it responsive.
      if (!window->focused())
        std::this_thread::sleep_until(now + std::chrono::milliseconds(100));
      else if (capFrames)
        std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
    }
    if (status == kExitOk) status = session.Finish();
    if (status == kExitOk && size_t(shots) < options.screenshotAt.size()) {
      char ended[96];
      std::snprintf(ended, sizeof ended, "--screenshot-at: the run ended at %.2f s, before %zu of its times",
                    world.time().unscaledTime, options.screenshotAt.size() - size_t(shots));
      Log::Warning(ended);
    }
    if (screenshot && status == kExitOk) {
      if (Result<> saved = renderer->SaveScreenshot(options.screenshotPath); !saved) {
        Log::Error(saved.error());
        status = kExitFailure;
      } else {
        Log::Info("screenshot written to " + options.screenshotPath);
      }
    }
    world.SetLoadPresenter(nullptr);
    window->Detach();
  }
  return status;
}

}  // namespace ash
