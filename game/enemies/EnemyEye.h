#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace ash {
class AudioSource;
class Camera;
}  // namespace ash
class EnemyAIMom;
class Health;

// Vision of the mother (EnemyAIMom): sets her seeplayer and her isPlayerVisible.
// Twin of EnemyEyeVorna; the differences are in the .cpp.
class EnemyEye : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<EnemyEye>& t);
  // The sight test: view cone, distance cap and a ray against ObstacleMask. Also run at
  // once by the hiding spots.
  void ControlVisibility();
  // The wide test: 80 degrees off the looking direction and a ray, no distance cap.
  void ControlVisibility2();
  // Sight test every ControlTime, or ControlSeeTime while the hunter chases.
  ash::Sequence SeeCoroutine();
  // Wide test every ControlTime.
  ash::Sequence SeeCoroutine2();

  void Start() override;

  // Fields, in declaration order.
  ash::Ref<EnemyAIMom> Ilvane;
  bool saw = false;
  float viewRadius = 800;  // metres; replaced on creation by difficulty
  float viewAngle = 0;     // full cone opening, degrees; replaced on creation by difficulty
  float ControlTime = 0.5f;
  float ControlSeeTime = 7;
  ash::Ref<ash::GameObject> SoundSee2;
  ash::Ref<ash::GameObject> SoundSee;
  ash::Ref<ash::GameObject> SoundLooking;
  ash::Ref<ash::AudioSource> MomRoar;
  ash::Ref<Health> GameController;
  ash::LayerMask layerMask;
  ash::LayerMask PlayerMask;
  ash::LayerMask ObstacleMask;
  ash::Ref<ash::Transform> myTransform;
  ash::Ref<ash::Transform> target;
  ash::Ref<ash::Camera> cam;
};
