#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/Frames.h"

namespace ash::test {

constexpr float kDt = kFrameTime;

// Records the physics callbacks its object receives, as "Enter Other" lines.
class ContactSpy : public Behaviour {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;  // enter and stay, in order
  int Count(const std::string& line) const;

  void OnTriggerEnter(Collider& o) override { events.push_back("TriggerEnter " + o.gameObject().name()); }
  void OnTriggerStay(Collider& o) override { events.push_back("TriggerStay " + o.gameObject().name()); }
  void OnTriggerExit(Collider& o) override { events.push_back("TriggerExit " + o.gameObject().name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("CollisionEnter " + c.gameObject().name());
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override {
    events.push_back("CollisionStay " + c.gameObject().name());
    collisions.push_back(c);
  }
};

struct PhysicsScene {
  std::unique_ptr<World> world = std::make_unique<World>();
  PhysicsWorld& physics() { return *world->GetSystem<PhysicsWorld>(); }

  // A static box collider object (size in metres, centred at position).
  GameObject* Box(const std::string& name, Vec3 position, Vec3 size, int layer = kDefaultLayer);
  // A floor slab whose top face is at y = 0.
  GameObject* Floor(float halfWidth = 20);
  void Frames(int n, float dt = kDt);
};

}  // namespace ash::test
