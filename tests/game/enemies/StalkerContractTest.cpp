// What scene files and by-name calls see of health, the stalker, the gaze and the
// strike volumes: fields in declaration order with their kinds, operations and
// sequences by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TypeContract.h"

namespace ash::test {
namespace {

// Each row gives the type's name, its fields as "name: kind", its operations and its sequences, so
// where a name stands matters: Die is a sequence of Health but an operation of HitFlyMom1. The
// kind "reference" does not tell what is pointed at: StalkerWorld gives PlayerEye's GameController
// a Health, while HitFlyMom's takes the controller object. Running state such as teleportTimer or
// wasLookedAt is listed beside the tuned values. A row does not name every callable method:
// IlvaneAI's Start and IsPositionVisibleToCamera, which StalkerTest calls directly, are left out.
const TypeContract kStalkerContracts[] = {
    {"Health",
     {"BloodScreen: reference", "maxHealth: number", "gameController: reference", "Ilvane: reference",
      "Mom: reference", "Vorna: reference", "currentHealth: number", "lookingSomeone: bool", "Died: bool",
      "UI: list", "GameOverText: reference", "VornaKilled: bool", "Player: reference"},
     {},
     {"Die"}},
    {"IlvaneAI",
     {"player: reference",
      "Cam: reference",
      "cameraTransform: reference",
      "teleportInterval: number",
      "End: bool",
      "teleportDistance: number",
      "collisionMask: layer mask",
      "lookSpeed: number",
      "HealthCs: reference",
      "fieldOfView: number",
      "SeeTimer: number",
      "maxDistance: number",
      "CameraShakeAnim: reference",
      "initialPosition: vector3",
      "initialRotationCamera: rotation",
      "teleportTimer: number",
      "nextOverrideTime: number",
      "wasLookedAt: bool",
      "seeIlvane: bool",
      "overrideInterval: number"},
     {"Teleport", "LookAtPlayer", "TeleportStart"},
     {}},
    {"IlvaneCrawlTrigger", {"crawlMan: reference", "isDoor: bool", "Door: reference"}, {}, {}},
    {"PlayerEye",
     {"Ilvane: reference", "saw: bool", "viewRadius: number", "viewAngle: number", "ControlTime: number",
      "ControlSeeTime: number", "SoundSee2: reference", "Hand: reference", "SoundSee: reference",
      "SoundLooking: reference", "GameController: reference", "layerMask: layer mask",
      "PlayerMask: layer mask", "ObstacleMask: layer mask", "myTransform: reference", "target: reference",
      "cam: reference"},
     {"ControlVisibility", "HandleVisibilityEffects", "HandleVisibilityLost", "FadeOut", "Delete"},
     {"SeeCoroutine"}},
    {"HitFlyMom",
     {"GameController: reference", "Shake: reference", "Vorna: reference", "VornaReal: reference",
      "isBat: bool", "isBatVorna: bool", "Damage1: number", "Damage2: number", "Damage3: number",
      "Damage4: number", "Damage5: number", "ShakeName: string", "Wait: number", "isTouchTrigger: bool"},
     {"Look"},
     {"Control"}},
    {"HitFlyMom1",
     {"GameController: reference", "Shake: reference", "Vorna: reference", "Ilvane: reference",
      "VornaAnim: reference", "UI: list", "Player: reference", "isBat: bool", "Damage1: number",
      "Damage2: number", "Damage3: number", "Damage4: number", "Damage5: number", "Hit: audio clip",
      "Jumpscare: audio clip", "Look: reference", "ShakeName: string", "Died: bool"},
     {"Die"},
     {}},
};

// All the types are checked in this one test, which hands over the whole table. When a field is
// renamed, moved or given another kind, its row has to change together with the scene files and
// by-name calls that rely on it.
TEST(StalkerContract, FieldsOperationsAndSequencesByName) { ExpectContracts(kStalkerContracts); }

}  // namespace
}  // namespace ash::test
