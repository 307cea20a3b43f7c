#include "engine/nav/NavMeshSystem.h"

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"

namespace ash {

ASH_SYSTEM(NavMeshSystem, 20);

struct NavMeshSystem::Impl {
  NavBakeSettings settings;
};

NavMeshSystem::NavMeshSystem(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}
NavMeshSystem::~NavMeshSystem() = default;

bool NavMeshSystem::Bake(const NavBakeSettings& settings, std::string* error) {
  impl_->settings = settings;
  if (error) *error = "navigation bake not available yet";
  return false;
}
bool NavMeshSystem::HasMesh() const { return false; }
const NavBakeSettings& NavMeshSystem::settings() const { return impl_->settings; }
int NavMeshSystem::PolygonCount() const { return 0; }
bool NavMeshSystem::SamplePosition(Vec3, float, Vec3*) const { return false; }
float NavMeshSystem::PathLength(Vec3, Vec3) const { return -1; }
void NavMeshSystem::Step(FramePhase, World&) {}
std::string NavMeshSystem::OnSceneLoaded(World&) { return {}; }
void NavMeshSystem::OnSceneUnloading(World&) {}
void NavMeshSystem::Add(NavMeshAgent&) {}
void NavMeshSystem::Remove(NavMeshAgent&) {}
bool NavMeshSystem::SetDestination(NavMeshAgent& agent, Vec3 target) {
  agent.destination_ = target;
  agent.hasPath_ = true;
  return true;
}
void NavMeshSystem::ResetPath(NavMeshAgent& agent) { agent.hasPath_ = false; }
bool NavMeshSystem::Warp(NavMeshAgent& agent, Vec3 position) {
  agent.transform().SetPosition(position);
  return true;
}
float NavMeshSystem::RemainingDistance(const NavMeshAgent& agent) const {
  return agent.hasPath_ ? Distance(agent.transform().position(), agent.destination_) : 0.0f;
}

}  // namespace ash
