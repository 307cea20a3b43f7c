#pragma once
// The hunters' test ground with the rest of what the stalker, the gaze and health need:
// a player with capsule, kinematic body and movement component, the main camera with
// the gaze on it, the look touchpad, the "GameController" object with the pause
// controller and Health, and the stalker on a layer of her own, at home out of sight.
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/enemies/Health.h"
#include "game/enemies/IlvaneAI.h"
#include "game/enemies/PlayerEye.h"
#include "game/player/FirstPersonController.h"
#include "game/player/TouchpadScript.h"
#include "game/state/GameController.h"
#include "tests/game/enemies/HunterWorld.h"

namespace hunters_test {

struct StalkerWorld : HunterWorld {
  // The gaze is left out of tests that drive the stalker's flags by hand.
  explicit StalkerWorld(int difficulty = 1, bool withGaze = true);

  // Feet at `feet`, facing yaw degrees, camera level.
  void PlacePlayer(ash::Vec3 feet, float yaw = 0);
  // The stalker's pivot (the player's transform height) at a point `metres` straight
  // ahead of the camera's position.
  void PutStalkerAhead(float metres);

  ash::LayerMask stalkerMask;  // "Stalker"

  ash::Camera* mainCamera = nullptr;
  FirstPersonController* fpc = nullptr;
  ash::CapsuleCollider* capsule = nullptr;
  ash::Rigidbody* body = nullptr;
  TouchpadScript* touchpad = nullptr;

  ash::GameObject* controllerObject = nullptr;  // "GameController"
  GameController* pause = nullptr;
  Health* health = nullptr;
  ash::Image* blood = nullptr;
  ash::GameObject* gameOverText = nullptr;
  std::vector<ash::GameObject*> ui;  // the joystick and the touchpad

  ash::GameObject* stalker = nullptr;
  IlvaneAI* ilvane = nullptr;
  ash::Vec3 home{0, -20, 0};

  PlayerEye* eye = nullptr;
  ash::GameObject* soundSee = nullptr;
  ash::GameObject* soundSee2 = nullptr;
  ash::GameObject* soundLooking = nullptr;
  ash::AudioSource* loop = nullptr;

  MomRig mom;
  VornaRig vorna;
};

}  // namespace hunters_test
