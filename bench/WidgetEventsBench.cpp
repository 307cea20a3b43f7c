// Pointer routing cost with a full HUD's worth of widgets: every press walks the
// shown graphics top down, so this is the figure to watch as screens grow.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace ash;

// rows x cols buttons, each with a label image, under panels of ten.
void BuildGrid(World& w, int count) {
  GameObject* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* panel = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i % 10 == 0) {
      panel = w.CreateObject("Panel", canvas);
      auto* rt = panel->AddComponent<RectTransform>();
      rt->anchorMin = {0, 0};
      rt->anchorMax = {1, 1};
      rt->sizeDelta = {0, 0};
    }
    GameObject* b = w.CreateObject("Button", panel);
    auto* rt = b->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {float(i % 40) * 32, float(i / 40) * 32};
    rt->sizeDelta = {30, 30};
    b->AddComponent<Image>();
    b->AddComponent<Button>();
    GameObject* label = w.CreateObject("Label", b);
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 1};
    lrt->sizeDelta = {0, 0};
    label->AddComponent<Image>()->raycastTarget = false;
  }
}

// One frame in which two fingers move (drags to their receivers) and one taps.
void BM_FrameWithThreeFingers(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  World w;
  BuildGrid(w, int(state.range(0)));
  TouchInput& in = *w.GetSystem<TouchInput>();
  in.BeginTouch(1, {5, 5});
  in.BeginTouch(2, {600, 40});
  w.Step(1.0f / 60);
  float x = 0;
  int frame = 0;
  for (auto _ : state) {
    x = x > 30 ? 0 : x + 1;
    in.MoveTouch(1, {5 + x, 5});
    in.MoveTouch(2, {600, 40 + x});
    if (frame++ % 2 == 0)
      in.BeginTouch(3, {100 + x, 10});
    else
      in.EndTouch(3);
    w.Step(1.0f / 60);
  }
}
BENCHMARK(BM_FrameWithThreeFingers)->Arg(50)->Arg(400);

// The same frames without fingers: what the widgets cost when nobody touches.
void BM_FrameWithoutFingers(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  World w;
  BuildGrid(w, int(state.range(0)));
  for (auto _ : state) w.Step(1.0f / 60);
}
BENCHMARK(BM_FrameWithoutFingers)->Arg(50)->Arg(400);

}  // namespace
