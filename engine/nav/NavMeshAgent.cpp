/*
 * Forwards an agent's requests to the world's NavMeshSystem, looked up on each call, and answers
 * simple state queries from fields kept on the agent. SetDestination, Warp and ResetPath act
 * through the system, while hasPath, hasArrived and velocity only read what was last stored.
 * Enabling the component adds the agent to the system and disabling it removes the agent.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"

namespace ash {

// Settings are registered as writable fields and path state as read-only getters, so the state
// changes only through calls such as SetDestination.
void NavMeshAgent::Describe(ash::TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed);
  t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.Field("acceleration", &NavMeshAgent::acceleration);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.Field("radius", &NavMeshAgent::radius);
  t.Field("height", &NavMeshAgent::height);
  t.Field("baseOffset", &NavMeshAgent::baseOffset);
  t.Field("updateRotation", &NavMeshAgent::updateRotation);
  t.Field("avoidOthers", &NavMeshAgent::avoidOthers);
  t.ReadOnly("destination", &NavMeshAgent::destination);
  t.ReadOnly("velocity", &NavMeshAgent::velocity);
  t.ReadOnly("remainingDistance", &NavMeshAgent::remainingDistance);
  t.ReadOnly("hasPath", &NavMeshAgent::hasPath);
  t.ReadOnly("corners", &NavMeshAgent::corners);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  auto* nav = world().GetSystem<NavMeshSystem>();
  // Without a NavMeshSystem this is false, the same answer as a refused request.
  return nav && nav->SetDestination(*this, target);
}

// destination_ has a meaning only while hasPath_ is set, hence the fallback to the object's own
// position.
Vec3 NavMeshAgent::destination() const { return hasPath_ ? destination_ : transform().position(); }

void NavMeshAgent::ResetPath() {
  if (auto* nav = world().GetSystem<NavMeshSystem>()) nav->ResetPath(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
  auto* nav = world().GetSystem<NavMeshSystem>();
  return nav && nav->Warp(*this, position);
}

float NavMeshAgent::remainingDistance() const {
  auto* nav = world().GetSystem<NavMeshSystem>();
  return nav ? nav->RemainingDistance(*this) : 0.0f;
}

std::vector<Vec3> NavMeshAgent::corners() const {
  auto* nav = world().GetSystem<NavMeshSystem>();
  return nav ? nav->Corners(*this) : std::vector<Vec3>{};
}

bool NavMeshAgent::hasPath() const { return hasPath_; }
bool NavMeshAgent::hasArrived() const { return arrived_; }
// crowdIndex_ starts at -1, so an agent that has not been given a crowd slot reports false.
bool NavMeshAgent::isOnNavMesh() const { return crowdIndex_ >= 0; }
Vec3 NavMeshAgent::velocity() const { return velocity_; }

void NavMeshAgent::OnEnable() {
  if (auto* nav = world().GetSystem<NavMeshSystem>()) nav->Add(*this);
}

void NavMeshAgent::OnDisable() {
  if (auto* nav = world().GetSystem<NavMeshSystem>()) nav->Remove(*this);
}

}  // namespace ash
