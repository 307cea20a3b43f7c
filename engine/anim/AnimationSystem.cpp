#include "engine/anim/AnimationSystem.h"

#include "engine/core/World.h"

namespace ash {

void AnimationSystem::Step(FramePhase, World&) {}
void AnimationSystem::Add(Animation&) {}
void AnimationSystem::Remove(Animation&) {}
void AnimationSystem::Add(LookAtConstraint&) {}
void AnimationSystem::Remove(LookAtConstraint&) {}

ASH_SYSTEM(AnimationSystem, 50);

}  // namespace ash
