#pragma once
// The steps both hunter eyes share, written once: EnemyEye (the mother's) and
// EnemyEyeVorna (the old woman's) have the same fields in the same order, and each
// passes its EyeTwin table of what differs.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/HunterEye.h"
#include "game/enemies/SightLine.h"

namespace ash {
class Camera;
}

template <class Hunter>
struct EyeTwin {
  struct View {
    float radius;  // metres
    float angle;   // full cone opening, degrees
  };
  View view[4];             // by difficulty level 1..4
  float distanceCap;        // metres; the sight test only
  bool Hunter::*chaseFlag;  // seeplayer or seeplayer4
  bool roars;               // MomRoar on a sighting that confirms a chase already raised
};

// The wide visibility test's fixed limit, degrees off the looking direction.
constexpr float kWideTestAngle = 80.0f;

template <class Eye, class Hunter>
struct HunterEyeCore {
  static void Start(Eye& eye) {
    const EyeTwin<Hunter>& twin = Eye::kTwin;
    const auto& v = twin.view[DifficultyRow(DifficultyLevel(eye.world()))];
    eye.viewRadius = v.radius;
    eye.viewAngle = v.angle;
    eye.StartSequence("SeeCoroutine", eye.SeeCoroutine());
    eye.StartSequence("SeeCoroutine2", eye.SeeCoroutine2());
    eye.cam = eye.template GetComponent<ash::Camera>();
  }

  static ash::Sequence SightLoop(Eye& eye) {
    const EyeTwin<Hunter>& twin = Eye::kTwin;
    for (;;) {
      // Without a hunter the test itself reports the missing reference, on the short period.
      co_await ash::Wait{eye.Ilvane && (*eye.Ilvane).*twin.chaseFlag ? eye.ControlSeeTime : eye.ControlTime};
      // A failing test is logged and the next one comes on time.
      eye.world().SafeCall(eye, "ControlVisibility", [&eye] { eye.ControlVisibility(); });
    }
  }

  static ash::Sequence WideLoop(Eye& eye) {
    for (;;) {
      co_await ash::Wait{eye.ControlTime};
      eye.world().SafeCall(eye, "ControlVisibility2", [&eye] { eye.ControlVisibility2(); });
    }
  }

  static void SightTest(Eye& eye) {
    const EyeTwin<Hunter>& twin = Eye::kTwin;
    // A hunter switched off (the mother at the player's death, the old woman at her
    // killing strike) is out of the hunt: her eye raises no chase and sends her on no
    // rounds, so she stays where the end found her.
    if (!eye.Ilvane->enabled()) {
      eye.saw = false;
      (*eye.Ilvane).*twin.chaseFlag = false;
      return;
    }
    SightLine s = MeasureSightLine(*eye.myTransform, *eye.target);
    ash::Vec3 from = eye.myTransform->position();
    bool inView = s.angle < eye.viewAngle / 2 && s.r < twin.distanceCap;
    bool blocked = false;
    if (inView) {
      float length = std::min(s.r, eye.viewRadius);
      ash::DebugDraw::Ray(from, s.u * length, ash::Color::Red(), 1.0f);
      blocked = SightBlocked(eye.world(), from, s.u, length, eye.ObstacleMask);
    }
    if (inView && !blocked) {
      if (twin.roars && !eye.saw && (*eye.Ilvane).*twin.chaseFlag) eye.MomRoar->Play();
      eye.saw = true;
      (*eye.Ilvane).*twin.chaseFlag = true;
      return;
    }
    if (eye.saw) {
      eye.Ilvane->NewNav();
      eye.saw = false;
    }
    (*eye.Ilvane).*twin.chaseFlag = false;
  }

  static void WideTest(Eye& eye) {
    SightLine s = MeasureSightLine(*eye.myTransform, *eye.target);
    if (s.angle < kWideTestAngle)
      eye.Ilvane->isPlayerVisible =
          !SightBlocked(eye.world(), eye.myTransform->position(), s.u, s.r, eye.ObstacleMask);
    else
      eye.Ilvane->isPlayerVisible = false;
  }
};

template <class Self, class HunterT>
void HunterEye<Self, HunterT>::Start() {
  HunterEyeCore<Self, HunterT>::Start(static_cast<Self&>(*this));
}
template <class Self, class HunterT>
ash::Sequence HunterEye<Self, HunterT>::SeeCoroutine() {
  return HunterEyeCore<Self, HunterT>::SightLoop(static_cast<Self&>(*this));
}
template <class Self, class HunterT>
ash::Sequence HunterEye<Self, HunterT>::SeeCoroutine2() {
  return HunterEyeCore<Self, HunterT>::WideLoop(static_cast<Self&>(*this));
}
template <class Self, class HunterT>
void HunterEye<Self, HunterT>::ControlVisibility() {
  HunterEyeCore<Self, HunterT>::SightTest(static_cast<Self&>(*this));
}
template <class Self, class HunterT>
void HunterEye<Self, HunterT>::ControlVisibility2() {
  HunterEyeCore<Self, HunterT>::WideTest(static_cast<Self&>(*this));
}
