#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Animation;
}
class EnemyAIMom;
class EnemyAIVorna;

// The mother's strike volume: while the player is in it, a blow at a period that
// shortens with the difficulty, with a camera shake and the volume's own sound.
class HitFlyMom : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<HitFlyMom>& t);

  void Start() override;
  // isTouchTrigger follows the last collider reported staying inside.
  void OnTriggerStay(ash::Collider& other) override;
  // The player leaving clears it: without this the blows would follow him anywhere.
  void OnTriggerExit(ash::Collider& other) override;

  // Forever: Wait set to the level's period (0.5, 0.35, 0.27, 0.25 s), waited, then Look.
  ash::Sequence Control();
  // A blow when the player touches the volume and isBat is set, unless he is dead.
  void Look();

  ash::Ref<ash::GameObject> GameController;  // carries the player's Health
  ash::Ref<ash::Animation> Shake;            // the camera shake player
  ash::Ref<EnemyAIMom> Vorna;                // unused
  ash::Ref<EnemyAIVorna> VornaReal;          // unused
  bool isBat = false;                        // deals blows only when set
  bool isBatVorna = false;                   // unused
  float Damage1 = 7.5f;                      // per blow at levels 1..4
  float Damage2 = 17.5f;
  float Damage3 = 25;
  float Damage4 = 42.5f;
  float Damage5 = 75;  // used at no level
  std::string ShakeName = "CameraHit";
  float Wait = 1;  // s between blows; set from the level before every wait
  bool isTouchTrigger = false;
};
