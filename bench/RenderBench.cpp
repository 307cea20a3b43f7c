// Frame time of the render test room at 1280x720 through a real GL context
// (Mesa's llvmpipe under Xvfb here; LP_NUM_THREADS sets its core count).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/OpenWindow.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

namespace {

void BM_RenderTestRoom(benchmark::State& state) {
  ash::Log::SetEchoToStderr(false);
  // Declared before the world, so it is destroyed after it, on the early returns too.
  std::unique_ptr<ash::Window> window = ash::OpenWindowOrSkip(state);
  if (!window) return;
  // Holds the first failure; the scene is loaded only if the window attached.
  std::string err;
  ash::WorldOptions o;
  o.headless = false;
  ash::World world(o);
  if (ash::Result<> attached = window->Attach(world); !attached)
    err = attached.error();
  else if (ash::Result<> loaded = world.LoadSceneNow("RenderTestRoom"); !loaded)
    err = loaded.error();
  if (!err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  auto* renderer = world.GetSystem<ash::Renderer>();
  renderer->SetOffscreen(true);
  renderer->SetViewport(1280, 720);
  // Set before the warm-up, so that those frames prepare what this level draws with.
  ash::QualitySettings::SetQualityLevel(world, int(state.range(0)));
  for (int i = 0; i < 5; ++i) world.Step(1 / 60.0f);  // uploads and shader warm-up
  // Drains the warm-up's queued commands, which the first timed glFinish would otherwise wait for.
  glFinish();
  double stepMs = 0, finishMs = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto a = Clock::now();
    // Times the whole frame step, game systems included, not only the renderer.
    world.Step(1 / 60.0f);
    auto b = Clock::now();
    glFinish();  // the frame is done, not just queued
    auto c = Clock::now();
    stepMs += std::chrono::duration<double, std::milli>(b - a).count();
    finishMs += std::chrono::duration<double, std::milli>(c - b).count();
  }
  // kAvgIterations divides the sum by the iteration count: 600 ms over 60 iterations shows as 10.
  state.counters["step_ms"] = benchmark::Counter(stepMs, benchmark::Counter::kAvgIterations);
  state.counters["gpu_wait_ms"] = benchmark::Counter(finishMs, benchmark::Counter::kAvgIterations);
  // Read after the loop, so it is not an average over the frames.
  state.counters["draws"] = renderer->stats().drawCalls;
  const char* threads = std::getenv("LP_NUM_THREADS");
  // glGetString needs a current GL context, so the label is built before the window detaches.
  // getenv returns null for an unset variable, which must not reach std::string.
  state.SetLabel(std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) +
                 (threads ? std::string(", LP_NUM_THREADS=") + threads : std::string()));
  window->Detach();
}
// llvmpipe draws on worker threads that the main thread's CPU time leaves out, so the wall clock
// is what counts.
BENCHMARK(BM_RenderTestRoom)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
