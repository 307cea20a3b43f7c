#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Cross-fades the background music into the chase music while a hunter sees the
// player, and back, at 0.3 volume per scaled second from wherever the volumes stand.
class FadeMusics : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<FadeMusics>& t);
  void Start() override;
  void Update() override;

  // Fields, in declaration order.
  ash::Ref<ash::GameObject> huntingMusic;       // carries the chase music's source
  ash::Ref<ash::GameObject> normalMusic;        // carries the background music's source
  ash::Ref<ash::GameObject> normalMusicParent;  // switched on for each quiet spell
  ash::Ref<ash::GameObject> Mom;                // carries EnemyAIMom
  ash::Ref<ash::GameObject> Vorna;              // carries EnemyAIVorna
  bool see = false;                             // not read
  bool loaded = false;                          // chase music switched on for this chase
  bool loaded2 = false;                         // normal music switched on for this quiet spell

 private:
  bool ChaseOn() const;
};
