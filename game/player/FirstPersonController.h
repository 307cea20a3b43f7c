#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

namespace ash {
class Animation;
class AudioSource;
class Camera;
class CharacterController;
}  // namespace ash
class JoystickScript;

// Walks the player's character controller by the joystick, relative to the camera's
// heading, with gravity; drives the head bob and the footsteps from the measured
// speed, and publishes the look sensitivity ("Sen" / 25) for the touchpad.
class FirstPersonController : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<FirstPersonController>& t);
  static constexpr float kWalkThreshold = 1.75f;    // m/s, measured speed above which the player walks
  static constexpr float kBobAuthoredSpeed = 3.5f;  // m/s at which the head bob plays at speed 1
  static constexpr float kStepLead = 0.35f;         // s: a step sounds this much before its clip ends

  float speed = 5;                           // m/s at full forward deflection
  float Sidespeed = 3.5f;                    // m/s at full sideways deflection
  float sensitivity = 2;                     // stored "Sen" / 25, refreshed every frame
  float gravity = -9.81f;                    // m/s², negative is down
  ash::Ref<ash::GameObject> StopMenu;        // the pause panel
  ash::Ref<ash::Animation> Anim_Holder;      // camera holder: "HeadBobAnimation", "CameraIdle"
  ash::Ref<ash::AudioSource> SoundEffects;   // footstep source
  std::vector<ash::AudioClipPtr> Footstep;   // on "House" surfaces; at least 5
  std::vector<ash::AudioClipPtr> Footstep2;  // anywhere else; at least 5
  bool isSteppedOnTerrarian = false;         // last contact was not tagged "House"
  bool MenuEnabled = false;                  // mirror of StopMenu's active flag
  float speed2 = 0;                          // measured speed of the last frame, m/s
  ash::Ref<ash::CharacterController> characterController;
  ash::Ref<ash::Camera> playerCamera;
  bool isWalkingAnim = false;
  ash::Vec3 velocity;  // only y is used: vertical speed carried between frames
  ash::Vec3 lastPosition;
  int32_t RandomSoundStep = 0;
  ash::Ref<JoystickScript> joystick;
  bool isFirst = false;  // a footstep is scheduled and has not played yet
  bool CanLook = true;

  void Start() override;
  void Update() override;
  void OnCollisionStay(const ash::Collision& collision) override;
  // Scheduled footstep: plays the clip chosen when it was scheduled.
  void RandomAgain();
};
