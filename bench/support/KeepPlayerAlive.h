#pragma once
// Keeps the player of a loaded scene alive through a bench: her death would end the
// chase being measured and load the menu under the bench's pointers.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/enemies/Health.h"
#include "game/enemies/HitFlyMom.h"
#include "game/enemies/HitFlyMom1.h"

namespace ash {

class KeepPlayerAlive {
 public:
  // Takes the strikes out; null health() when the scene has none.
  explicit KeepPlayerAlive(World& world) : health_(world.FindComponent<Health>()) {
    for (GameObject* o : world.Roots()) {
      for (auto* strike : o->GetComponentsInChildren<HitFlyMom>(true)) strike->SetEnabled(false);
      for (auto* strike : o->GetComponentsInChildren<HitFlyMom1>(true)) strike->SetEnabled(false);
    }
  }
  Health* health() const { return health_; }
  // Before each frame: undoes the gaze's drain.
  void TopUp() { health_->currentHealth = health_->maxHealth; }
  bool Died() const { return health_->Died; }

 private:
  Health* health_;
};

}  // namespace ash
