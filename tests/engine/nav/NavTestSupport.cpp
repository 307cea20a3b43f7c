/*
 * Builds the small worlds the navigation tests walk in, out of box colliders, and adds agents to
 * them. Geometry has to be in place before Bake, as a box added later is not on the mesh.
 */
#include "NavTestSupport.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"

namespace ash::test {

GameObject* NavScene::Box(const std::string& name, Vec3 center, Vec3 size, GameObject* parent) {
  GameObject* o = world->CreateObject(name, parent);
  o->transform().SetPosition(center);
  o->AddComponent<BoxCollider>()->size = size;
  return o;
}

void NavScene::Floor(float size) { Box("Floor", {0, -0.25f, 0}, {size, 0.5f, size}); }

void NavScene::Rooms(float size, int n) {
  Floor(size);
  const float h = 2.5f, t = 0.2f, door = 1.5f, room = size / n;
  for (int i = 1; i < n; ++i) {
    float c = -size / 2 + i * room;
    for (int j = 0; j < n; ++j) {
      float lo = -size / 2 + j * room, hi = lo + room, mid = (lo + hi) / 2;
      // For size 30 and n = 3 a room is 10 m wide and each wall half (10 - 1.5) / 2 = 4.25 m long,
      // which leaves the 1.5 m doorway in the middle.
      float len = (room - door) / 2;
      // A wall along z at x = c and one along x at z = c, each in two halves.
      Box("WallX", {c, h / 2, lo + len / 2}, {t, h, len});
      Box("WallX", {c, h / 2, hi - len / 2}, {t, h, len});
      Box("WallZ", {lo + len / 2, h / 2, c}, {len, h, t});
      Box("WallZ", {hi - len / 2, h / 2, c}, {len, h, t});
      (void)mid;
    }
  }
}

void NavScene::Bake() {
  NavBakeSettings s;
  Result<> baked = nav().Bake(s);
  // A fatal assertion returns from this function only, so the calling test carries on after a
  // failed bake.
  ASSERT_TRUE(baked) << baked.error();
}

NavMeshAgent* NavScene::Agent(const std::string& name, Vec3 feet, float speed) {
  GameObject* o = world->CreateObject(name);
  o->transform().SetPosition(feet);
  auto* a = o->AddComponent<NavMeshAgent>();
  a->speed = speed;
  a->radius = 0.3f;
  a->acceleration = 20;
  return a;
}

void NavScene::Frames(int n, float dt) { test::Frames(*world, n, dt); }

}  // namespace ash::test
