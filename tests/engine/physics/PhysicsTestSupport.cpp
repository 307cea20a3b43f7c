/*
 * Adds box objects to a test world and counts recorded callbacks. Floor is a Box 1 m thick centred
 * at y = -0.5, so its top lies at 0; Count matches whole lines only.
 */
#include "PhysicsTestSupport.h"

#include <algorithm>

namespace ash::test {

int ContactSpy::Count(const std::string& line) const {
  return int(std::count(events.begin(), events.end(), line));
}

GameObject* PhysicsScene::Box(const std::string& name, Vec3 position, Vec3 size, int layer) {
  GameObject* o = world->CreateObject(name);
  o->SetLayer(layer);
  o->transform().SetPosition(position);
  o->AddComponent<BoxCollider>()->size = size;
  return o;
}

GameObject* PhysicsScene::Floor(float halfWidth) {
  return Box("Floor", {0, -0.5f, 0}, {2 * halfWidth, 1, 2 * halfWidth});
}

void PhysicsScene::Frames(int n, float dt) { test::Frames(*world, n, dt); }

}  // namespace ash::test
