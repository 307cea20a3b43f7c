#include "game/enemies/PlayerEye.h"

#include <stdexcept>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/Health.h"
#include "game/enemies/IlvaneAI.h"
#include "game/enemies/RequiredPart.h"
#include "game/enemies/SightLine.h"
#include "game/player/FollowTransform.h"
#include "game/state/GameController.h"

using namespace ash;

namespace {
// By difficulty level 1..4.
constexpr float kDrainPerCheck[4] = {2.0f, 3.5f, 5.5f, 7.5f};
constexpr float kNearSound = 9.5f;  // m
constexpr float kDeleteAfter = 2.0f;
}  // namespace

void PlayerEye::Describe(ash::TypeBuilder<PlayerEye>& t) {
  using C = PlayerEye;
  t.Field("Ilvane", &C::Ilvane);
  t.Field("saw", &C::saw);
  t.Field("viewRadius", &C::viewRadius);
  t.Field("viewAngle", &C::viewAngle);
  t.Field("ControlTime", &C::ControlTime);
  t.Field("ControlSeeTime", &C::ControlSeeTime);
  t.Field("SoundSee2", &C::SoundSee2);
  t.Field("Hand", &C::Hand);
  t.Field("SoundSee", &C::SoundSee);
  t.Field("SoundLooking", &C::SoundLooking);
  t.Field("GameController", &C::GameController);
  t.Field("layerMask", &C::layerMask);
  t.Field("PlayerMask", &C::PlayerMask);
  t.Field("ObstacleMask", &C::ObstacleMask);
  t.Field("myTransform", &C::myTransform);
  t.Field("target", &C::target);
  t.Field("cam", &C::cam);
  t.Operation("ControlVisibility", &C::ControlVisibility);
  t.Operation("HandleVisibilityEffects", &C::HandleVisibilityEffects);
  t.Operation("HandleVisibilityLost", &C::HandleVisibilityLost);
  t.Operation("FadeOut", &C::FadeOut);
  t.Operation("Delete", &C::Delete);
  t.Sequence("SeeCoroutine", &C::SeeCoroutine);
}

void PlayerEye::Start() {
  StartSequence("SeeCoroutine", SeeCoroutine());
  cam = GetComponent<Camera>();
}

Sequence PlayerEye::SeeCoroutine() {
  for (;;) {
    // A failing check is logged and the next one comes on time.
    world().SafeCall(*this, "ControlVisibility", [this] { ControlVisibility(); });
    co_await Wait{ControlTime};
  }
}

float PlayerEye::GetHealthDecreaseAmount() { return kDrainPerCheck[DifficultyRow(DifficultyLevel(world()))]; }

void PlayerEye::ControlVisibility() {
  // The old woman's killing strike destroys the stalker: from then on there is nobody
  // to look for, which is no fault to report twenty times a second.
  if (!target || !Ilvane) {
    if (!reportedGone_) {
      // Destroyed is part of the game; never set is a fault of the scene.
      if ((target ? Ilvane.RawHandle() : target.RawHandle()) != nullptr)
        Log::Info("PlayerEye: the stalker is gone; the gaze looks for nobody now");
      else
        Log::Error(std::string("PlayerEye on ") + gameObject().Path() + ": " +
                   (target ? "Ilvane" : "target") + " is not set; the gaze looks for nobody");
    }
    reportedGone_ = true;
    // A sighting cut short by her going keeps no warning sound looping through the end.
    if (saw) {
      saw = false;
      SilenceSighting();
      FadeOut();
    }
    return;
  }
  // A dead player looks at nobody: a sighting ends with him, as if he looked away, or
  // the drain would run on through the game over and the warning loop until the menu.
  const Health* health = GameController.Get();
  const bool dead = health && health->Died;
  const SightLine s = MeasureSightLine(*myTransform, *target);
  if (!dead && s.angle < viewAngle * 0.5f &&
      !SightBlocked(world(), myTransform->position(), s.u, s.r, ObstacleMask)) {
    const float drain = GetHealthDecreaseAmount();
    GameObject* controllerObject = world().Find("GameController");
    if (!controllerObject) throw MissingReferenceError("scene object \"GameController\"");
    if (!RequiredPart<::GameController>(*controllerObject, "GameController on \"GameController\"")
             .menuEnabled)
      GameController->currentHealth -= drain;
    if (!saw) {
      saw = true;
      HandleVisibilityEffects();
    }
    return;
  }
  if (saw) {
    saw = false;
    HandleVisibilityLost();
  }
}

void PlayerEye::HandleVisibilityEffects() {
  if (Distance(transform().position(), Ilvane->transform().position()) < kNearSound) {
    SoundSee->SetActive(true);
    AudioSource& loop = RequiredPart<AudioSource>(*SoundLooking, "SoundLooking's AudioSource");
    loop.Play();
    loop.loop = true;
  } else {
    SoundSee2->SetActive(true);
  }
  Ilvane->wasLookedAt = true;
  Ilvane->seeIlvane = true;
}

void PlayerEye::SilenceSighting() {
  SoundSee->SetActive(false);
  SoundSee2->SetActive(false);
  RequiredPart<AudioSource>(*SoundLooking, "SoundLooking's AudioSource").loop = false;
}

void PlayerEye::HandleVisibilityLost() {
  SilenceSighting();
  Ilvane->seeIlvane = false;
  FadeOut();
  Ilvane->TeleportStart();
}

void PlayerEye::FadeOut() {
  RequiredPart<AudioSource>(*SoundLooking, "SoundLooking's AudioSource").volume = 1;
  RequiredPart<Animation>(*SoundLooking, "SoundLooking's Animation").Play("FadeDown");
  Invoke("Delete", kDeleteAfter);
}

void PlayerEye::Delete() {
  AudioSource& loop = RequiredPart<AudioSource>(*SoundLooking, "SoundLooking's AudioSource");
  loop.Stop();
  loop.volume = 1;
}
