#pragma once
#include <vector>

#include "engine/core/System.h"

namespace ash {

class Animation;
class LookAtConstraint;

// Samples every active Animation in FramePhase::Animation on scaled frame time, then
// applies every active LookAtConstraint in FramePhase::Constraints.
class AnimationSystem : public System {
 public:
  explicit AnimationSystem(World& world) { (void)world; }
  void Step(FramePhase phase, World& world) override;

  // Components announce themselves while active (OnEnable/OnDisable).
  void Add(Animation& a);
  void Remove(Animation& a);
  void Add(LookAtConstraint& c);
  void Remove(LookAtConstraint& c);

 private:
  std::vector<Animation*> animations_;  // activation order
  std::vector<LookAtConstraint*> constraints_;
};

}  // namespace ash
