#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace ash {
class Animation;
}
class EnemyAIVorna;

// The old woman's strike volume, on her own object. A plain volume deals one blow per
// entry of the player. A killing volume (isBat), entered while she sees the player,
// ends the run: the interface goes, player and old woman stop, the jump-scare plays,
// the camera turns to Look, and 0.88 s later health is 0.
class HitFlyMom1 : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<HitFlyMom1>& t);

  // Only an entry is tested: staying in a killing volume does not retry. A dead player
  // is struck no more.
  void OnTriggerEnter(ash::Collider& other) override;
  // The end of the killing strike (scheduled as "Die"): the "Hit" sound cuts the
  // jump-scare and health drops to 0.
  void Die();

  ash::Ref<ash::GameObject> GameController;  // carries the player's Health
  ash::Ref<ash::Animation> Shake;            // the camera shake player
  ash::Ref<EnemyAIVorna> Vorna;              // her isPlayerVisible gates the killing strike
  ash::Ref<ash::GameObject> Ilvane;          // the stalker, destroyed by the killing strike
  ash::Ref<ash::Animation> VornaAnim;        // plays "Hit"
  std::vector<ash::Ref<ash::GameObject>> UI;
  ash::Ref<ash::GameObject> Player;  // carries FirstPersonController
  bool isBat = false;                // killing volume
  float Damage1 = 7.5f;              // per blow of a plain volume at levels 1..4
  float Damage2 = 17.5f;
  float Damage3 = 25;
  float Damage4 = 42.5f;
  float Damage5 = 75;  // used at no level
  ash::AudioClipPtr Hit;
  ash::AudioClipPtr Jumpscare;
  ash::Ref<ash::Transform> Look;  // the point the camera is turned to face
  std::string ShakeName = "CameraHit";
  bool Died = false;

 private:
  void KillingStrike();
};
