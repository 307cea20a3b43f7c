#pragma once
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/platform/Window.h"

namespace ash {

// A hidden 1280x720 window for the render benches; without a GL context the benchmark
// is skipped with the reason and null returned.
inline std::unique_ptr<Window> OpenWindowOrSkip(benchmark::State& state) {
  WindowOptions wo;
  wo.width = 1280;
  wo.height = 720;
  wo.hidden = true;
  auto opened = Window::Open(wo);
  if (!opened) {
    state.SkipWithError(("no GL context: " + opened.error()).c_str());
    return nullptr;
  }
  return std::move(*opened);
}

}  // namespace ash
