#pragma once
// A small world for the player's components: a floor, the player with controller,
// capsule collider and kinematic body, a camera under an animated holder, a footstep
// source and the joystick widget on a 1280x720 canvas at scale 1.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/FirstPersonController.h"
#include "game/player/JoystickScript.h"
#include "tests/support/Frames.h"

namespace ash::test {

inline constexpr float kFrame = kFrameTime;

// A silent clip of the given length, named so tests can tell which list it came from.
AudioClipPtr SilentClip(const std::string& name, float seconds);

struct PlayerWorld {
  explicit PlayerWorld(std::string floorTag = "House");

  // A solid box (full size) with its top face at topY, centred at x, z.
  GameObject* Floor(const std::string& name, const std::string& tag, Vec3 centre, Vec3 size);
  // The joystick layout: widget, base (sizeDelta baseSize) and knob, base centre at
  // screen point centre.
  GameObject* MakeJoystick(Vec2 centre, float baseSize);

  void Frames(int n, float dt = kFrame) { test::Frames(world, n, dt); }
  // Lets the player settle onto the floor.
  void Settle() { Frames(30); }
  // Heading of the player in degrees (yaw set like the touchpad does) and camera pitch.
  void Look(float yaw, float pitch);

  World world;
  GameObject* floor = nullptr;
  GameObject* player = nullptr;
  GameObject* holder = nullptr;
  GameObject* cameraObject = nullptr;
  GameObject* stopMenu = nullptr;
  GameObject* canvasObject = nullptr;
  GameObject* joystickObject = nullptr;
  CharacterController* controller = nullptr;
  FirstPersonController* fpc = nullptr;
  Animation* anim = nullptr;
  AudioSource* steps = nullptr;
  JoystickScript* joystick = nullptr;
};

}  // namespace ash::test
