#include "engine/physics/PhysicsWorld.h"

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace ash {

ASH_SYSTEM(PhysicsWorld, 10);

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::Raycast(Vec3, Vec3, float, RaycastHit*, LayerMask, TriggerQuery) { return false; }
std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3, Vec3, float, LayerMask, TriggerQuery) { return {}; }
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3, float, LayerMask, TriggerQuery) { return {}; }
void PhysicsWorld::IgnoreCollision(Collider&, Collider&, bool) {}
bool PhysicsWorld::IsCollisionIgnored(const Collider&, const Collider&) const { return false; }
void PhysicsWorld::StepOnce(float) { stepCount_++; }
void PhysicsWorld::Step(FramePhase, World&) {}
void PhysicsWorld::OnSceneUnloading(World&) {}
void PhysicsWorld::Add(Collider&) {}
void PhysicsWorld::Remove(Collider&) {}
void PhysicsWorld::Add(Rigidbody&) {}
void PhysicsWorld::Remove(Rigidbody&) {}
void PhysicsWorld::Wake(Rigidbody&) {}
uint32_t PhysicsWorld::MoveController(CharacterController& cc, Vec3 d) {
  cc.transform().Translate(d);
  return kCollidedNone;
}

}  // namespace ash
