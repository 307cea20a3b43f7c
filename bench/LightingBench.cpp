// The render frame of Scene1 at 1280x720 through a real GL context (llvmpipe under
// Xvfb here; LP_NUM_THREADS sets its core count), drawn two ways in one run: as the
// game draws it (static surfaces from the lightmaps, real-time light only for the
// flickering lamps and the flashlight, its shadow map) and the old way (every
// burning lamp per pixel on every surface, no lightmaps). Frames alternate so both
// see the same machine; the counters are each way's median and their ratio, and each
// way's median CPU time of the whole process per frame (llvmpipe's threads too), which a
// busy machine disturbs less than the wall clock.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/support/LoadScene.h"
#include "bench/support/OpenWindow.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Window.h"
#include "engine/render/Light.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_Scene1RenderFrame(benchmark::State& state) {
  ash::Log::SetEchoToStderr(false);
  std::unique_ptr<ash::Window> window = ash::OpenWindowOrSkip(state);
  if (!window) return;
  ash::WorldOptions o;
  o.headless = false;
  ash::World world(o);
  world.prefs().SetInt("Darker", int(state.range(1)));
  world.prefs().SetInt("Nightmare", 0);
  if (ash::Result<> attached = window->Attach(world); !attached) {
    state.SkipWithError(attached.error().c_str());
    return;
  }
  if (!ash::LoadSceneOrSkip(state, world, "Scene1")) return;
  auto* renderer = world.GetSystem<ash::Renderer>();
  renderer->SetOffscreen(true);
  renderer->SetViewport(1280, 720);
  for (int i = 0; i < 10; ++i) world.Step(1 / 60.0f);
  // The corridor, looking down it past its lamp into the dark.
  if (ash::GameObject* player = world.Find("Player")) player->transform().SetPosition({0, 0.95f, 1.2f});
  world.Step(1 / 60.0f);
  ash::QualitySettings::SetQualityLevel(world, int(state.range(0)));

  ash::LightmapSettings& lightmaps = ash::LightmapSettings::Of(world);
  const ash::LightmapSettings baked = lightmaps;
  struct Flags {
    ash::Light* light;
    bool baked, shadows;
  };
  std::vector<Flags> lights;
  for (ash::Light* l : renderer->lights()) lights.push_back({l, l->baked, l->shadows});
  auto useWay = [&](bool old) {
    lightmaps = old ? ash::LightmapSettings{} : baked;
    for (const Flags& f : lights) f.light->baked = !old && f.baked, f.light->shadows = !old && f.shadows;
  };
  for (int way = 0; way < 2; ++way) {  // uploads and shader variants of both
    useWay(way == 1);
    for (int i = 0; i < 3; ++i) renderer->Render();
  }
  glFinish();
  using Clock = std::chrono::steady_clock;
  std::vector<double> ms[2], cpu[2];
  auto cpuNow = [] {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  };
  int draws[2] = {0, 0}, triangles[2] = {0, 0};
  for (auto _ : state) {
    for (int way = 0; way < 2; ++way) {
      useWay(way == 1);
      auto a = Clock::now();
      double c0 = cpuNow();
      renderer->Render();
      glFinish();  // the frame is done, not just queued
      ms[way].push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
      cpu[way].push_back(cpuNow() - c0);
      draws[way] = renderer->stats().drawCalls;
      triangles[way] = renderer->stats().triangles;
    }
  }
  useWay(false);
  const double now = Median(ms[0]), then = Median(ms[1]);
  state.counters["new_median_ms"] = now;
  state.counters["old_median_ms"] = then;
  state.counters["new_over_old"] = then > 0 ? now / then : 0;
  state.counters["new_cpu_ms"] = Median(cpu[0]);
  state.counters["old_cpu_ms"] = Median(cpu[1]);
  state.counters["new_draws"] = draws[0];
  state.counters["new_triangles"] = triangles[0];
  state.counters["static_batches"] = double(renderer->staticBatches().batches().size());
  state.counters["batched_renderers"] = double(renderer->staticBatches().batchedCount());
  state.counters["old_draws"] = draws[1];
  const char* threads = std::getenv("LP_NUM_THREADS");
  state.SetLabel(std::string(ash::QualitySettings::Level(int(state.range(0))).name) +
                 (state.range(1) ? ", darker" : "") + ", " +
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
                 (threads ? std::string(", LP_NUM_THREADS=") + threads : std::string()));
  window->Detach();
}
// Quality 0 to 2 (1 is the game's default), normal and darker mode.
BENCHMARK(BM_Scene1RenderFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(60);

}  // namespace
