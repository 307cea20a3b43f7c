/*
 * Binds the shared HunterEye template to the mother. Describe registers the members under their
 * names, and the table gives the shared code four view pairs, a distance cap, the roar switch and
 * the flag that marks a chase. That flag is a pointer to member, so the template can reach
 * seeplayer on the mother without naming it.
 */
#include "game/enemies/EnemyEye.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/Health.h"
#include "game/enemies/HunterEyeCore.h"

using namespace ash;

void EnemyEye::Describe(ash::TypeBuilder<EnemyEye>& t) {
  t.Field("Ilvane", &EnemyEye::Ilvane);
  t.Field("saw", &EnemyEye::saw);
  t.Field("viewRadius", &EnemyEye::viewRadius);
  t.Field("viewAngle", &EnemyEye::viewAngle);
  t.Field("ControlTime", &EnemyEye::ControlTime);
  t.Field("ControlSeeTime", &EnemyEye::ControlSeeTime);
  t.Field("SoundSee2", &EnemyEye::SoundSee2);
  t.Field("SoundSee", &EnemyEye::SoundSee);
  t.Field("SoundLooking", &EnemyEye::SoundLooking);
  t.Field("MomRoar", &EnemyEye::MomRoar);
  t.Field("GameController", &EnemyEye::GameController);
  t.Field("layerMask", &EnemyEye::layerMask);
  t.Field("PlayerMask", &EnemyEye::PlayerMask);
  t.Field("ObstacleMask", &EnemyEye::ObstacleMask);
  t.Field("myTransform", &EnemyEye::myTransform);
  t.Field("target", &EnemyEye::target);
  t.Field("cam", &EnemyEye::cam);
  // HideTriggers also calls this test directly, when the player enters a hiding spot while she is
  // chasing from beyond the threshold.
  t.Operation("ControlVisibility", &EnemyEye::ControlVisibility);
  t.Operation("ControlVisibility2", &EnemyEye::ControlVisibility2);
  t.Sequence("SeeCoroutine", &EnemyEye::SeeCoroutine);
  t.Sequence("SeeCoroutine2", &EnemyEye::SeeCoroutine2);
}

// The mother's eye: a narrower cone than the old woman's, a shorter cap, and a roar.
const EyeTwin<EnemyAIMom> EnemyEye::kTwin{
    .view = {{150, 150}, {220, 160}, {250, 180}, {350, 185}},
    .distanceCap = 35.0f,
    .chaseFlag = &EnemyAIMom::seeplayer,
    .roars = true,
};

// Must stay in step with the extern declaration in the header, which leaves the template's code to
// this file.
template class HunterEye<EnemyEye, EnemyAIMom>;
