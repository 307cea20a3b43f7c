#pragma once
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "tests/support/Frames.h"

namespace ash::test {

constexpr float kNavDt = kFrameTime;

struct NavScene {
  std::unique_ptr<World> world = std::make_unique<World>();
  NavMeshSystem& nav() { return *world->GetSystem<NavMeshSystem>(); }

  GameObject* Box(const std::string& name, Vec3 center, Vec3 size, GameObject* parent = nullptr);
  // A floor of size x size metres centred on the origin, top at y = 0.
  void Floor(float size);
  // Walls 2.5 m high dividing a size x size floor into a grid of rooms, each wall
  // with a 1.5 m doorway in its middle.
  void Rooms(float size, int roomsPerSide);
  void Bake();
  NavMeshAgent* Agent(const std::string& name, Vec3 feet, float speed = 3.5f);
  void Frames(int n, float dt = kNavDt);
};

}  // namespace ash::test
