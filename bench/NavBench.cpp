// The bake of a multi-room floor and a crowd of agents walking it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace ash;

void Box(World& world, Vec3 center, Vec3 size) {
  GameObject* o = world.CreateObject("Box");
  o->transform().SetPosition(center);
  o->AddComponent<BoxCollider>()->size = size;
}

// 30 m x 30 m, 5 x 5 rooms of 6 m with 1.2 m doorways, some furniture.
std::unique_ptr<World> Floor() {
  auto world = std::make_unique<World>();
  Box(*world, {0, -0.25f, 0}, {30, 0.5f, 30});
  const int n = 5;
  const float room = 6, door = 1.2f, len = (room - door) / 2;
  for (int i = 1; i < n; ++i) {
    float c = -15 + i * room;
    for (int j = 0; j < n; ++j) {
      float lo = -15 + j * room, hi = lo + room;
      Box(*world, {c, 1.25f, lo + len / 2}, {0.2f, 2.5f, len});
      Box(*world, {c, 1.25f, hi - len / 2}, {0.2f, 2.5f, len});
      Box(*world, {lo + len / 2, 1.25f, c}, {len, 2.5f, 0.2f});
      Box(*world, {hi - len / 2, 1.25f, c}, {len, 2.5f, 0.2f});
    }
  }
  Random rng(3);
  for (int i = 0; i < 40; ++i)
    Box(*world, {rng.Range(-14.0f, 14.0f), 0.4f, rng.Range(-14.0f, 14.0f)}, {0.8f, 0.8f, 0.8f});
  return world;
}

void BM_NavBake30x30MultiRoom(benchmark::State& state) {
  auto world = Floor();
  NavMeshSystem& nav = *world->GetSystem<NavMeshSystem>();
  for (auto _ : state)
    if (Result<> baked = nav.Bake(NavBakeSettings{}); !baked) state.SkipWithError(baked.error().c_str());
  state.counters["polygons"] = nav.PolygonCount();
  state.SetLabel("cell 0.1 m");
}
BENCHMARK(BM_NavBake30x30MultiRoom)->Unit(benchmark::kMillisecond);

// The house: Scene1's own navigation section over its loaded objects.
void BM_NavBakeScene1(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  World world;
  if (Result<> loaded = world.LoadSceneNow("Scene1"); !loaded.ok()) {
    state.SkipWithError(loaded.error().c_str());
    return;
  }
  NavMeshSystem& nav = *world.GetSystem<NavMeshSystem>();
  const NavBakeSettings settings = nav.settings();
  for (auto _ : state)
    if (Result<> baked = nav.Bake(settings); !baked) state.SkipWithError(baked.error().c_str());
  state.counters["polygons"] = nav.PolygonCount();
}
BENCHMARK(BM_NavBakeScene1)->Unit(benchmark::kMillisecond);

// One crowd step of n agents on trips between random points; the cost per agent
// should stay flat as the crowd grows. us_per_agent is in the thread's processor time
// (the benchmark's CPU time; the crowd steps on this thread): other work on the
// machine is not counted, though what it does to the shared caches still is.
void BM_CrowdUpdate(benchmark::State& state) {
  const int n = int(state.range(0));
  auto world = Floor();
  NavMeshSystem& nav = *world->GetSystem<NavMeshSystem>();
  if (Result<> baked = nav.Bake(NavBakeSettings{}); !baked) state.SkipWithError(baked.error().c_str());
  Random rng(11);
  auto randomPoint = [&] {
    for (;;) {
      Vec3 on;
      if (nav.SamplePosition({rng.Range(-14.0f, 14.0f), 0, rng.Range(-14.0f, 14.0f)}, 0.3f, &on)) return on;
    }
  };
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < n; ++i) {
    GameObject* o = world->CreateObject("Agent" + std::to_string(i));
    o->transform().SetPosition(randomPoint());
    auto* a = o->AddComponent<NavMeshAgent>();
    a->radius = 0.3f;
    a->speed = 2.5f;
    agents.push_back(a);
  }
  for (auto* a : agents) a->SetDestination(randomPoint());
  world->time().deltaTime = 1.0f / 60.0f;  // the agents' step reads the frame time
  int frame = 0;
  for (auto _ : state) {
    // Every agent walks all the time: a new trip on arrival, as a hunter picks its
    // next waypoint, and a new goal every 10 s (the search is part of the cost).
    ++frame;
    for (size_t i = 0; i < agents.size(); ++i)
      if (agents[i]->hasArrived() || (frame + int(i)) % 600 == 0) agents[i]->SetDestination(randomPoint());
    nav.Step(FramePhase::Agents, *world);
  }
  double speed = 0;
  for (auto* a : agents) speed += a->velocity().Length() / n;
  state.counters["mean_speed"] = speed;
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["us_per_agent"] = benchmark::Counter(
      double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdUpdate)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
