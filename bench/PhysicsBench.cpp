// Rays and fixed steps against a field of 500 static boxes.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace ash;

// 500 boxes of 0.5 to 2 m scattered over 60 m x 60 m on a floor, plus dynamic bodies.
std::unique_ptr<World> BoxField(int dynamicBodies) {
  auto world = std::make_unique<World>();
  // The fixed seed gives the same layout on every call. The static boxes are drawn before the
  // bodies, so BoxField(0) and BoxField(20) hold the same 500 boxes; an extra draw above or inside
  // the first loop shifts everything after it.
  Random rng(5);
  GameObject* floor = world->CreateObject("Floor");
  // Half the 1 m thickness, so the floor's top lies at y = 0.
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {80, 1, 80};
  // Starts at 1 because the floor is the first of the 500.
  for (int i = 1; i < 500; ++i) {
    GameObject* o = world->CreateObject("Box");
    o->transform().SetPosition({rng.Range(-30.0f, 30.0f), rng.Range(0.0f, 3.0f), rng.Range(-30.0f, 30.0f)});
    o->transform().SetEulerAngles({0, rng.Range(0.0f, 90.0f), 0});
    o->AddComponent<BoxCollider>()->size = {rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f),
                                            rng.Range(0.5f, 2.0f)};
  }
  for (int i = 0; i < dynamicBodies; ++i) {
    GameObject* o = world->CreateObject("Prop");
    o->transform().SetPosition({rng.Range(-5.0f, 5.0f), rng.Range(2.0f, 8.0f), rng.Range(-5.0f, 5.0f)});
    // Odd indices become spheres and even ones boxes, so 20 bodies are ten of each.
    if (i % 2)
      o->AddComponent<SphereCollider>()->radius = 0.2f;
    else
      o->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    o->AddComponent<Rigidbody>();
  }
  // One step up front keeps the first step's setup work out of the timed loops.
  world->GetSystem<PhysicsWorld>()->StepOnce(1.0f / 60.0f);
  return world;
}

void BM_RaycastAgainst500Boxes(benchmark::State& state) {
  auto world = BoxField(0);
  PhysicsWorld& physics = *world->GetSystem<PhysicsWorld>();
  Random rng(9);
  // Drawn before the loop so that random numbers are not timed. The directions are not normalised
  // here: their length can reach about 1.43.
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 1024; ++i)
    rays.push_back({{rng.Range(-30.0f, 30.0f), rng.Range(0.5f, 2.5f), rng.Range(-30.0f, 30.0f)},
                    {rng.Range(-1.0f, 1.0f), rng.Range(-0.2f, 0.2f), rng.Range(-1.0f, 1.0f)}});
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    // The mask works because 1024 is a power of two: i = 1024 wraps to ray 0. Change it together
    // with the ray count.
    auto& r = rays[i++ & 1023];
    hits += physics.Raycast(r.first, r.second, 45.0f, &hit);
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
  state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastAgainst500Boxes);

void BM_PhysicsStep500BoxesAnd20Bodies(benchmark::State& state) {
  auto world = BoxField(20);
  PhysicsWorld& physics = *world->GetSystem<PhysicsWorld>();
  // The world is not reset between iterations: the bodies start 2 to 8 m up, so the mean depends
  // on how many steps run.
  for (auto _ : state) physics.StepOnce(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep500BoxesAnd20Bodies);

}  // namespace
