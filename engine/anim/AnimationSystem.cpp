/*
 * Keeps lists of registered animations and constraints and runs each list in its own frame phase,
 * in the order they were added.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/core/World.h"

namespace ash {

void AnimationSystem::Step(FramePhase phase, World& world) {
  if (phase == FramePhase::Animation) {
    const float dt = world.time().deltaTime;
    // The index and the re-read size keep the loop valid if a call adds to the list.
    for (size_t i = 0; i < animations_.size(); ++i) animations_[i]->Sample(dt);
  } else if (phase == FramePhase::Constraints) {
    for (size_t i = 0; i < constraints_.size(); ++i) constraints_[i]->Apply();
  }
}

void AnimationSystem::Add(Animation& a) {
  // A repeated Add is ignored, since a double entry would advance its clips twice a frame.
  if (std::find(animations_.begin(), animations_.end(), &a) == animations_.end()) animations_.push_back(&a);
}

void AnimationSystem::Remove(Animation& a) { std::erase(animations_, &a); }

void AnimationSystem::Add(LookAtConstraint& c) {
  if (std::find(constraints_.begin(), constraints_.end(), &c) == constraints_.end())
    constraints_.push_back(&c);
}

void AnimationSystem::Remove(LookAtConstraint& c) { std::erase(constraints_, &c); }

}  // namespace ash
