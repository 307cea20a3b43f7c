#include "game/enemies/EnemyEyeVorna.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/Health.h"
#include "game/enemies/SightLine.h"

using namespace ash;

namespace {
struct View {
  float radius;
  float angle;
};
// By difficulty level 1..4; wider than the mother's, beyond 180 degrees at the top levels.
constexpr View kView[4] = {{150, 170}, {220, 175}, {250, 185}, {350, 190}};
constexpr float kDistanceCap = 45.0f;
constexpr float kWideTestAngle = 80.0f;
}  // namespace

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
  t.Operation("ControlVisibility", &EnemyEyeVorna::ControlVisibility);
  t.Operation("ControlVisibility2", &EnemyEyeVorna::ControlVisibility2);
  t.Sequence("SeeCoroutine", &EnemyEyeVorna::SeeCoroutine);
  t.Sequence("SeeCoroutine2", &EnemyEyeVorna::SeeCoroutine2);
}

void EnemyEyeVorna::Start() {
  const View& v = kView[DifficultyRow(DifficultyLevel(world()))];
  viewRadius = v.radius;
  viewAngle = v.angle;
  StartSequence("SeeCoroutine", SeeCoroutine());
  StartSequence("SeeCoroutine2", SeeCoroutine2());
  cam = GetComponent<Camera>();
}

Sequence EnemyEyeVorna::SeeCoroutine() {
  for (;;) {
    // Without a hunter the test itself reports the missing reference, on the short period.
    co_await Wait{Ilvane && Ilvane->seeplayer4 ? ControlSeeTime : ControlTime};
    // A failing test is logged and the next one comes on time.
    world().SafeCall(*this, "ControlVisibility", [this] { ControlVisibility(); });
  }
}

Sequence EnemyEyeVorna::SeeCoroutine2() {
  for (;;) {
    co_await Wait{ControlTime};
    world().SafeCall(*this, "ControlVisibility2", [this] { ControlVisibility2(); });
  }
}

void EnemyEyeVorna::ControlVisibility() {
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
    // She never roars: MomRoar stays unused.
    saw = true;
    Ilvane->seeplayer4 = true;
    return;
  }
  if (saw) {
    Ilvane->NewNav();
    saw = false;
  }
  Ilvane->seeplayer4 = false;
}

void EnemyEyeVorna::ControlVisibility2() {
  SightLine s = MeasureSightLine(*myTransform, *target);
  if (s.angle < kWideTestAngle)
    Ilvane->isPlayerVisible = !SightBlocked(world(), myTransform->position(), s.u, s.r, ObstacleMask);
  else
    Ilvane->isPlayerVisible = false;
}
