#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Image;
}
class EnemyAIMom;
class EnemyAIVorna;
class GameController;
class IlvaneAI;

// The player's health on the "GameController" object: the blood overlay, regeneration
// while nobody is after the player, and the death that hides the controls, drops the
// player's body to physics, shows the game-over text and returns to "Menu".
// Other components lower currentHealth directly; this one never does.
//
// Lives beside the enemies rather than in game/state: it reads all three of them and
// the gaze and the strikes write it, so either folder would need the other.
class Health : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<Health>& t);
  void Start() override;
  // Overlay, lookingSomeone, death check, regeneration, in that order.
  void Update() override;
  // Waits 3 s, shows GameOverText, waits 3 s, loads "Menu" (scaled time: a pause holds it).
  ash::Sequence Die();

  ash::Ref<ash::Image> BloodScreen;  // only its alpha is driven
  float maxHealth = 100;             // health at creation and the overlay's scale
  ash::Ref<GameController> gameController;
  ash::Ref<IlvaneAI> Ilvane;
  ash::Ref<EnemyAIMom> Mom;
  ash::Ref<EnemyAIVorna> Vorna;
  float currentHealth = 0;
  bool lookingSomeone = false;  // an enemy is after the player; blocks regeneration
  bool Died = false;
  std::vector<ash::Ref<ash::GameObject>> UI;  // hidden at death, in list order
  ash::Ref<ash::GameObject> GameOverText;
  bool VornaKilled = false;  // set by the old woman's killing strike
  ash::Ref<ash::GameObject> Player;

 private:
  void DeathSteps();
  // Whether the enemy behind ref chases the player; an absent one (destroyed by a
  // strike or by the ending, or never set) does not, and is logged once.
  template <typename T, typename F>
  bool Chasing(const ash::Ref<T>& ref, F flag, const char* name, unsigned bit);
  void ReportAbsent(const char* name, unsigned bit, bool destroyed);

  unsigned reportedAbsent_ = 0;  // one bit per enemy reference already logged
};
