#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace ash {
class AudioSource;
class Camera;
}  // namespace ash
class Health;
template <class Hunter>
struct EyeTwin;
template <class Eye, class Hunter>
struct HunterEyeCore;

// What both hunter eyes are: EnemyEye serves the mother, EnemyEyeVorna the old woman
// (HunterT). Same hooks, same fields in the same order; the steps are written once in
// HunterEyeCore.h and each eye passes its table of differences.
template <class Self, class HunterT>
class HunterEye : public ash::Behaviour {
 public:
  // The sight test: view cone, distance cap and a ray against ObstacleMask; raises or
  // lowers the hunter's chase flag. Also run at once by the hiding spots.
  void ControlVisibility();
  // The wide test: 80 degrees off the looking direction and a ray, no distance cap;
  // sets the hunter's isPlayerVisible.
  void ControlVisibility2();
  // Sight test every ControlTime, or ControlSeeTime while the hunter chases.
  ash::Sequence SeeCoroutine();
  // Wide test every ControlTime.
  ash::Sequence SeeCoroutine2();

  void Start() override;

  // Scene fields, in declaration order.
  ash::Ref<HunterT> Ilvane;                // the hunter whose flags it sets
  bool saw = false;                        // result of the last sight test
  float viewRadius = 800;                  // metres; replaced on creation by difficulty
  float viewAngle = 0;                     // full cone opening, degrees; replaced on creation by difficulty
  float ControlTime = 0.5f;                // seconds between wide tests, and sight tests while not chasing
  float ControlSeeTime = 7;                // seconds between sight tests while chasing
  ash::Ref<ash::GameObject> SoundSee2;     // read by nothing
  ash::Ref<ash::GameObject> SoundSee;      // read by nothing
  ash::Ref<ash::GameObject> SoundLooking;  // read by nothing
  ash::Ref<ash::AudioSource> MomRoar;      // the mother's eye only
  ash::Ref<Health> GameController;         // read by nothing
  ash::LayerMask layerMask;                // read by nothing
  ash::LayerMask PlayerMask;               // read by nothing
  ash::LayerMask ObstacleMask;             // what blocks the rays
  ash::Ref<ash::Transform> myTransform;    // the eye: ray origin, forward is its look
  ash::Ref<ash::Transform> target;         // the point it looks for on the player
  ash::Ref<ash::Camera> cam;               // found on creation on its own object
};
