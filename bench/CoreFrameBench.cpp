// The frame loop's own cost: per behaviour frame step and per sequence resume.
// Compare BM_FrameSteps with BM_DirectUpdates (the same work called from a plain
// loop) to read the loop's overhead per behaviour call.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

class BenchWorker : public Behaviour {
 public:
  static void Describe(TypeBuilder<BenchWorker>& t) {
    t.Field("phase", &BenchWorker::phase);
    t.Sequence("EveryFrame", &BenchWorker::EveryFrame);
  }
  float phase = 0;
  float level = 0;
  // A little work, as a typical game step does: read the frame time, blend a value.
  void Update() override {
    phase += DeltaTime();
    level += (phase - level) * 0.1f;
  }
  Sequence EveryFrame() {
    for (;;) {
      level += 1;
      co_await NextFrame{};
    }
  }
};

namespace {

constexpr int kCount = 1000;
constexpr float kDt = 1.0f / 60.0f;

std::vector<BenchWorker*> Populate(World& world, int objects) {
  if (!TypeRegistry::Instance().Find("BenchWorker"))
    TypeRegistry::Instance().Add<BenchWorker, Behaviour>("BenchWorker");
  std::vector<BenchWorker*> workers;
  for (int i = 0; i < objects; ++i)
    workers.push_back(world.CreateObject("W" + std::to_string(i))->AddComponent<BenchWorker>());
  world.Step(kDt);  // creation hooks
  return workers;
}

void BM_FrameSteps(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  World world;
  auto workers = Populate(world, kCount);
  for (auto _ : state) world.Step(kDt);
  benchmark::DoNotOptimize(workers[0]->level);
  state.counters["per_behaviour"] = benchmark::Counter(
      double(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameSteps);

void BM_EmptyFrame(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  World world;
  for (auto _ : state) world.Step(kDt);
}
BENCHMARK(BM_EmptyFrame);

void BM_DirectUpdates(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  World world;
  auto workers = Populate(world, kCount);
  std::vector<Behaviour*> plain(workers.begin(), workers.end());
  for (auto _ : state) {
    for (Behaviour* b : plain) b->Update();
    benchmark::ClobberMemory();
  }
  state.counters["per_behaviour"] = benchmark::Counter(
      double(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectUpdates);

// 1,000 running sequences, each waiting one frame, on one behaviour.
void BM_SequenceResumes(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  World world;
  auto workers = Populate(world, 1);
  for (int i = 0; i < kCount; ++i) workers[0]->StartSequence("EveryFrame");
  world.Step(kDt);
  for (auto _ : state) world.Step(kDt);
  if (world.RunningSequenceCount() != size_t(kCount)) state.SkipWithError("sequences ended");
  state.counters["per_resume"] = benchmark::Counter(
      double(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SequenceResumes);

}  // namespace
}  // namespace ash
