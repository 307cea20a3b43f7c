#include "game/enemies/EnemyEye.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/Health.h"
#include "game/enemies/SightLine.h"

using namespace ash;

namespace {
struct View {
  float radius;
  float angle;
};
// By difficulty level 1..4; the old woman's cone is wider.
constexpr View kView[4] = {{150, 150}, {220, 160}, {250, 180}, {350, 185}};
constexpr float kDistanceCap = 35.0f;
constexpr float kWideTestAngle = 80.0f;
}  // namespace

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
  t.Operation("ControlVisibility", &EnemyEye::ControlVisibility);
  t.Operation("ControlVisibility2", &EnemyEye::ControlVisibility2);
  t.Sequence("SeeCoroutine", &EnemyEye::SeeCoroutine);
  t.Sequence("SeeCoroutine2", &EnemyEye::SeeCoroutine2);
}

void EnemyEye::Start() {
  const View& v = kView[DifficultyRow(DifficultyLevel(world()))];
  viewRadius = v.radius;
  viewAngle = v.angle;
  StartSequence("SeeCoroutine", SeeCoroutine());
  StartSequence("SeeCoroutine2", SeeCoroutine2());
  cam = GetComponent<Camera>();
}

Sequence EnemyEye::SeeCoroutine() {
  for (;;) {
    // Without a hunter the test itself reports the missing reference, on the short period.
    co_await Wait{Ilvane && Ilvane->seeplayer ? ControlSeeTime : ControlTime};
    // A failing test is logged and the next one comes on time.
    world().SafeCall(*this, "ControlVisibility", [this] { ControlVisibility(); });
  }
}

Sequence EnemyEye::SeeCoroutine2() {
  for (;;) {
    co_await Wait{ControlTime};
    world().SafeCall(*this, "ControlVisibility2", [this] { ControlVisibility2(); });
  }
}

void EnemyEye::ControlVisibility() {
  SightLine s = MeasureSightLine(*myTransform, *target);
  Vec3 eye = myTransform->position();
  bool inView = s.angle < viewAngle / 2 && s.r < kDistanceCap;
  bool blocked = false;
  if (inView) {
    float length = std::min(s.r, viewRadius);
    DebugDraw::Ray(eye, s.u * length, Color::Red(), 1.0f);
    blocked = SightBlocked(world(), eye, s.u, length, ObstacleMask);
  }
  if (inView && !blocked) {
    // Roars only when her eye first confirms a chase she had already begun.
    if (!saw && Ilvane->seeplayer) MomRoar->Play();
    saw = true;
    Ilvane->seeplayer = true;
    return;
  }
  if (saw) {
    Ilvane->NewNav();
    saw = false;
  }
  Ilvane->seeplayer = false;
}

void EnemyEye::ControlVisibility2() {
  SightLine s = MeasureSightLine(*myTransform, *target);
  if (s.angle < kWideTestAngle)
    Ilvane->isPlayerVisible = !SightBlocked(world(), myTransform->position(), s.u, s.r, ObstacleMask);
  else
    Ilvane->isPlayerVisible = false;
}
