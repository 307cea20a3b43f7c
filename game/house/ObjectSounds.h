#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class EnemyAIVorna;

// A loose prop: hitting anything tagged "House" makes its noise and, when set, sends
// the old woman to the spot.
class ObjectSounds : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<ObjectSounds>& t);

  void OnCollisionEnter(const ash::Collision& collision) override;

  // Fields, in declaration order.
  ash::Ref<EnemyAIVorna> Vorna;  // may be empty: then only the sound
};
