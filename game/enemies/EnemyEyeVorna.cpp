/*
 * Binds the shared HunterEye template to the old woman, with the same registered names as the
 * mother's eye but her own table. The first number of each view pair equals the mother's; the
 * second is larger, 170 against 150 in the first row and 190 against 185 in the last. Her distance
 * cap is 45 against 35, and the chase flag is seeplayer4.
 */
#include "game/enemies/EnemyEyeVorna.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/Health.h"
#include "game/enemies/HunterEyeCore.h"

using namespace ash;

void EnemyEyeVorna::Describe(ash::TypeBuilder<EnemyEyeVorna>& t) {
  t.Field("Ilvane", &EnemyEyeVorna::Ilvane);
  t.Field("saw", &EnemyEyeVorna::saw);
  t.Field("viewRadius", &EnemyEyeVorna::viewRadius);
  t.Field("viewAngle", &EnemyEyeVorna::viewAngle);
  t.Field("ControlTime", &EnemyEyeVorna::ControlTime);
  t.Field("ControlSeeTime", &EnemyEyeVorna::ControlSeeTime);
  t.Field("SoundSee2", &EnemyEyeVorna::SoundSee2);
  t.Field("SoundSee", &EnemyEyeVorna::SoundSee);
  t.Field("SoundLooking", &EnemyEyeVorna::SoundLooking);
  t.Field("MomRoar", &EnemyEyeVorna::MomRoar);
  t.Field("GameController", &EnemyEyeVorna::GameController);
  t.Field("layerMask", &EnemyEyeVorna::layerMask);
  t.Field("PlayerMask", &EnemyEyeVorna::PlayerMask);
  t.Field("ObstacleMask", &EnemyEyeVorna::ObstacleMask);
  t.Field("myTransform", &EnemyEyeVorna::myTransform);
  t.Field("target", &EnemyEyeVorna::target);
  t.Field("cam", &EnemyEyeVorna::cam);
  // HideTriggers reaches this one through VornaEyeR, and only while seeplayer4 is up.
  t.Operation("ControlVisibility", &EnemyEyeVorna::ControlVisibility);
  t.Operation("ControlVisibility2", &EnemyEyeVorna::ControlVisibility2);
  t.Sequence("SeeCoroutine", &EnemyEyeVorna::SeeCoroutine);
  t.Sequence("SeeCoroutine2", &EnemyEyeVorna::SeeCoroutine2);
}

// The old woman's eye: wider than the mother's, beyond 180 degrees at the top levels;
// she never roars, so MomRoar stays unused.
const EyeTwin<EnemyAIVorna> EnemyEyeVorna::kTwin{
    .view = {{150, 170}, {220, 175}, {250, 185}, {350, 190}},
    .distanceCap = 45.0f,
    .chaseFlag = &EnemyAIVorna::seeplayer4,
    .roars = false,
};

// EnemyAIVorna.h is included above because the table takes the address of one of her members,
// which needs the complete class.
template class HunterEye<EnemyEyeVorna, EnemyAIVorna>;
