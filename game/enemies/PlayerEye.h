#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace ash {
class Camera;
}
class FollowTransform;
class Health;
class IlvaneAI;

// The player's gaze, on the camera: every ControlTime it tests whether the player looks
// at the stalker (a view cone and a clear line, no distance limit). While he does, each
// check takes health by difficulty (not while paused) and she is flagged as looked at;
// when he looks away the sounds stop, the loop fades out and she goes home.
class PlayerEye : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<PlayerEye>& t);
  void Start() override;

  // ControlVisibility, then a wait of ControlTime, forever; the first check runs at creation.
  ash::Sequence SeeCoroutine();
  // One check: drain and the start of a sighting, or the end of one.
  void ControlVisibility();
  // Health taken per check at the stored difficulty: 2, 3.5, 5.5, 7.5.
  float GetHealthDecreaseAmount();
  // From nearer than 9.5 m SoundSee and the looping SoundLooking, else SoundSee2;
  // raises the stalker's flags.
  void HandleVisibilityEffects();
  void HandleVisibilityLost();
  // Plays "FadeDown" on SoundLooking and stops its source 2 s later ("Delete").
  void FadeOut();
  void Delete();

  ash::Ref<IlvaneAI> Ilvane;
  bool saw = false;              // she was seen at the last check
  float viewRadius = 800;        // unused: the test has no distance limit
  float viewAngle = 0;           // full cone, degrees
  float ControlTime = 0.05f;     // s between checks
  float ControlSeeTime = 0.05f;  // unused
  ash::Ref<ash::GameObject> SoundSee2;
  ash::Ref<FollowTransform> Hand;
  ash::Ref<ash::GameObject> SoundSee;
  ash::Ref<ash::GameObject> SoundLooking;  // an AudioSource and an Animation with "FadeDown"
  ash::Ref<Health> GameController;
  ash::LayerMask layerMask;     // unused
  ash::LayerMask PlayerMask;    // unused
  ash::LayerMask ObstacleMask;  // must leave out the stalker's own layer
  ash::Ref<ash::Transform> myTransform;
  ash::Ref<ash::Transform> target;
  ash::Ref<ash::Camera> cam;  // found on creation

 private:
  // Both warning sounds off and the loop's repeat cleared.
  void SilenceSighting();

  bool reportedGone_ = false;
};
