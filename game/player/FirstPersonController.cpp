/*
 * Runs the player's movement once per frame: the stick's direction becomes a velocity, the
 * character controller moves, and the distance really covered decides whether the player counts as
 * walking. That result picks the footstep in the same frame and the head animation in the next
 * one. Footsteps alternate between Update, which chooses and schedules a clip, and RandomAgain,
 * which plays it and allows the next; isFirst is the latch between them.
 */
#include "game/player/FirstPersonController.h"

#include <stdexcept>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Cursor.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "game/player/JoystickScript.h"

using namespace ash;

void FirstPersonController::Describe(ash::TypeBuilder<FirstPersonController>& t) {
  using C = FirstPersonController;
  t.Field("speed", &C::speed);
  t.Field("Sidespeed", &C::Sidespeed);
  t.Field("sensitivity", &C::sensitivity);
  t.Field("gravity", &C::gravity);
  t.Field("StopMenu", &C::StopMenu);
  t.Field("Anim_Holder", &C::Anim_Holder);
  t.Field("SoundEffects", &C::SoundEffects);
  t.Field("Footstep", &C::Footstep);
  t.Field("Footstep2", &C::Footstep2);
  t.Field("isSteppedOnTerrarian", &C::isSteppedOnTerrarian);
  t.Field("MenuEnabled", &C::MenuEnabled);
  t.Field("speed2", &C::speed2);
  t.Field("characterController", &C::characterController);
  t.Field("playerCamera", &C::playerCamera);
  t.Field("isWalkingAnim", &C::isWalkingAnim);
  t.Field("velocity", &C::velocity);
  t.Field("lastPosition", &C::lastPosition);
  t.Field("RandomSoundStep", &C::RandomSoundStep);
  t.Field("joystick", &C::joystick);
  t.Field("isFirst", &C::isFirst);
  t.Field("CanLook", &C::CanLook);
  t.Operation("RandomAgain", &C::RandomAgain);
}

void FirstPersonController::Start() {
  characterController = GetComponent<CharacterController>();
  playerCamera = gameObject().GetComponentInChildren<Camera>();
  Cursor::SetLockState(world(), CursorLockMode::None);
  lastPosition = transform().position();
}

void FirstPersonController::Update() {
  World& w = world();
  const float dt = DeltaTime();
  // Repeated every frame, so a lock set elsewhere lasts no longer than the next Update.
  Cursor::SetLockState(w, CursorLockMode::None);

  const Vec3 input = joystick->InputDirection;
  // The stick's y is forward and goes to z, while the vertical slot takes the fall speed left by
  // the previous frame.
  const Vec3 local{input.x * Sidespeed, velocity.y, input.y * speed};
  // Only the camera's yaw counts: looking down must not slow or tilt the walk.
  const float heading = playerCamera->transform().eulerAngles().y;
  const Vec3 worldVelocity = Quat::AngleAxis(heading, Vec3::Up()) * local;
  characterController->Move(worldVelocity * dt);

  // Read again each frame, so a changed preference works at once; a stored 50 gives 2.
  sensitivity = w.prefs().GetFloat("Sen") / 25.0f;

  // Head animation from the walking state of the previous frame.
  if (isWalkingAnim) {
    Anim_Holder->CrossFade("HeadBobAnimation");
    // speed2 still holds the previous frame's measure here: 7 m/s plays the bob at twice its
    // speed.
    Anim_Holder->SetSpeed("HeadBobAnimation", speed2 / kBobAuthoredSpeed);
  } else {
    Anim_Holder->CrossFade("CameraIdle");
  }

  // Taken after Move, so the measure reflects real movement: 0.1 m in 0.02 s is 5 m/s, while
  // pushing against a wall gives about 0 and no steps. Height differences count too.
  const Vec3 position = transform().position();
  // At time scale 0 the measure would be 0/0; it must fail the walking test.
  speed2 = dt > 0 ? Distance(position, lastPosition) / dt : 0.0f;
  if (speed2 > kWalkThreshold) {
    if (!isFirst) {
      RandomSoundStep = w.random().Range(0, 5);
      const auto& list = isSteppedOnTerrarian ? Footstep2 : Footstep;
      const char* listName = isSteppedOnTerrarian ? "Footstep2" : "Footstep";
      // The cast turns a negative index into a huge one, so this one test covers both ends of the
      // list.
      if (size_t(RandomSoundStep) >= list.size() || !list[size_t(RandomSoundStep)])
        throw std::runtime_error(Str(listName, " has no clip at index ", RandomSoundStep, " (it needs 5)"));
      const AudioClipPtr& clip = list[size_t(RandomSoundStep)];
      SoundEffects->clip = clip;
      // A clip of 1 s starts 0.65 s after it is chosen. While walking goes on, the following step
      // is scheduled only once this one has played.
      Invoke("RandomAgain", clip->length() - kStepLead);
      isFirst = true;
    }
    isWalkingAnim = true;
  } else {
    isWalkingAnim = false;
    // Silences the source but does not cancel a scheduled step; isFirst stays set until
    // RandomAgain runs, so a quick restart cannot schedule a second one.
    SoundEffects->Stop();
  }
  lastPosition = position;
  MenuEnabled = StopMenu->activeSelf();

  // Applies to the next frame's Move. From rest, an airborne frame of 0.02 s leaves about -0.196
  // m/s.
  if (characterController->isGrounded())
    velocity.y = 0;
  else
    velocity.y += gravity * dt;
}

void FirstPersonController::OnCollisionStay(const Collision& collision) {
  // Keeps its last value while nothing is touched, so the choice of footstep list survives short
  // gaps in contact.
  isSteppedOnTerrarian = !collision.gameObject().CompareTag("House");
}

void FirstPersonController::RandomAgain() {
  SoundEffects->Play();
  isFirst = false;
}
