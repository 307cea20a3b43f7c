#include "game/enemies/IlvaneAI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/Health.h"
#include "game/player/TouchpadScript.h"

using namespace ash;

namespace {
struct Row {
  int intervalMin, intervalMaxExclusive;  // whole seconds
  float pullPeriod;                       // s
  float pullRate;                         // slerp factor per second
};
// By difficulty level 1..4.
constexpr Row kRows[4] = {
    {50, 120, 1.0f, 1.25f}, {45, 75, 0.75f, 1.75f}, {35, 65, 0.195f, 2.0f}, {30, 60, 0.195f, 2.5f}};
constexpr int kTeleportAttempts = 30;
constexpr float kClearance = 1.0f;  // m, free radius around a spot
constexpr float kDistanceMin = 1, kDistanceMax = 12;
constexpr float kJitterMin = -9, kJitterMax = 15;  // s added to the interval after a teleport
// A spot is kept only where the player could see her standing in the house. The line from
// the camera stops this short of the spot (her own clearance covers the rest).
constexpr float kSightSlack = 0.1f;  // m
// The floor under a spot: looked for from this high above it down to this far below it
// (her pivot is at the player's transform, about a metre over his feet); a rug may lie
// this thick on it.
constexpr float kFloorProbeLift = 0.5f, kFloorReach = 1.5f, kRugThickness = 0.1f;  // m

const Row& RowFor(World& world) { return kRows[DifficultyRow(DifficultyLevel(world))]; }

float YawDegrees(Quat q) { return q.ToEuler().y; }
}  // namespace

void IlvaneAI::Describe(ash::TypeBuilder<IlvaneAI>& t) {
  using C = IlvaneAI;
  t.Field("player", &C::player);
  t.Field("Cam", &C::Cam);
  t.Field("cameraTransform", &C::cameraTransform);
  t.Field("teleportInterval", &C::teleportInterval);
  t.Field("End", &C::End);
  t.Field("teleportDistance", &C::teleportDistance);
  t.Field("collisionMask", &C::collisionMask);
  t.Field("lookSpeed", &C::lookSpeed);
  t.Field("HealthCs", &C::HealthCs);
  t.Field("fieldOfView", &C::fieldOfView);
  t.Field("SeeTimer", &C::SeeTimer);
  t.Field("maxDistance", &C::maxDistance);
  t.Field("CameraShakeAnim", &C::CameraShakeAnim);
  t.Field("initialPosition", &C::initialPosition);
  t.Field("initialRotationCamera", &C::initialRotationCamera);
  t.Field("teleportTimer", &C::teleportTimer);
  t.Field("nextOverrideTime", &C::nextOverrideTime);
  t.Field("wasLookedAt", &C::wasLookedAt);
  t.Field("seeIlvane", &C::seeIlvane);
  t.Field("overrideInterval", &C::overrideInterval);
  t.Operation("Teleport", &C::Teleport);
  t.Operation("LookAtPlayer", &C::LookAtPlayer);
  t.Operation("TeleportStart", &C::TeleportStart);
}

void IlvaneAI::Start() {
  initialRotationCamera = CameraShakeAnim->transform().rotation();
  const Row& row = RowFor(world());
  teleportInterval = float(world().random().Range(row.intervalMin, row.intervalMaxExclusive));
  initialPosition = transform().position();
  wasLookedAt = false;
  seeIlvane = false;
  teleportTimer = teleportInterval;
}

void IlvaneAI::Update() {
  const float dt = DeltaTime();
  if (seeIlvane) {
    SeeTimer += dt;
    End = false;
  } else {
    SeeTimer = 0;
  }

  teleportTimer -= dt;
  if (teleportTimer <= 0) {
    teleportDistance = world().random().Range(kDistanceMin, kDistanceMax);
    Teleport();
    teleportTimer = teleportInterval + world().random().Range(kJitterMin, kJitterMax);
  }

  if (seeIlvane)
    GazePull();
  else
    Cam->SetEnabled(true);

  if (!seeIlvane && wasLookedAt) {
    transform().SetPosition(initialPosition);
    wasLookedAt = false;
  }
  LookAtPlayer();
}

void IlvaneAI::GazePull() {
  const float dt = DeltaTime();
  nextOverrideTime -= dt;
  const Row& row = RowFor(world());
  overrideInterval = row.pullPeriod;
  if (nextOverrideTime > 0) {
    Cam->SetEnabled(true);
    return;
  }
  // The touchpad would overwrite the turn in this very frame.
  Cam->SetEnabled(false);
  const Quat look = Quat::LookRotation(transform().position() - cameraTransform->position());
  cameraTransform->SetRotation(Quat::Slerp(cameraTransform->rotation(), look, row.pullRate * dt));
  const Vec3 own = player->eulerAngles();
  player->SetRotation(Quat::FromEuler(own.x, YawDegrees(look), own.z));
  nextOverrideTime = overrideInterval;
  HandOverToTouchpad();
}

// The touchpad sets both rotations from its own accumulated angles: unless they take
// the pull's result, the next finger movement snaps the view back where it was.
void IlvaneAI::HandOverToTouchpad() {
  TouchpadScript& pad = *Cam;
  const float yaw = player->localEulerAngles().y;
  pad.yawRotation += std::remainder(yaw - pad.yawRotation, 360.0f);  // stays unbounded
  if (Camera* eye = pad.playerCamera.Get()) {
    const float pitch = std::remainder(eye->transform().localEulerAngles().x, 360.0f);
    pad.pitchRotation = std::clamp(pitch, -90.0f, 90.0f);
  }
}

void IlvaneAI::Teleport() {
  Random& random = world().random();
  PhysicsWorld& physics = *world().GetSystem<PhysicsWorld>();
  const Vec3 centre = player->position();
  Camera* main = Camera::Main(world());
  if (!main) throw MissingReferenceError("main camera");
  const Transform& cam = main->transform();
  for (int attempt = 0; attempt < kTeleportAttempts; ++attempt) {
    const Vec3 u = random.InsideUnitSphere();
    const Vec3 spot{centre.x + u.x * teleportDistance, centre.y, centre.z + u.z * teleportDistance};
    if (!physics.OverlapSphere(spot, kClearance, collisionMask).empty()) continue;
    if (IsPositionVisibleToCamera(spot)) continue;
    if (!InPlainSight(spot) || !OnTheHouseFloor(spot)) continue;
    if (Dot(cam.position() - spot, cam.forward()) <= 0) {
      transform().SetPosition(spot);
      return;
    }
  }
  transform().SetPosition(initialPosition);
}

LayerMask IlvaneAI::SolidMask() const {
  LayerMask mask = LayerMask::DefaultRaycast();
  if (const int own = world().NameToLayer("Player"); own >= 0) mask.value &= ~(1u << own);
  return mask;
}

// The first solid collider along the ray that is not her own body, if any.
const RaycastHit* IlvaneAI::FirstOther(const std::vector<RaycastHit>& hits) const {
  for (const RaycastHit& hit : hits)
    if (&hit.gameObject() != &gameObject()) return &hit;
  return nullptr;
}

// Nothing solid between the camera and the spot: a spot behind a wall or a door would
// keep her out of his sight until the next teleport.
bool IlvaneAI::InPlainSight(Vec3 spot) const {
  const Vec3 from = cameraTransform->position();
  const Vec3 d = spot - from;
  const float length = d.Length() - kSightSlack;
  if (length <= 0) return true;
  const auto hits = world().GetSystem<PhysicsWorld>()->RaycastAll(from, d / d.Length(), length, SolidMask());
  return FirstOther(hits) == nullptr;
}

// Straight under the spot, within reach, the first thing met is the house's floor (a
// surface tagged "House", or a rug on one): not the yard, nor a drop of more than about
// half a metre below her feet.
bool IlvaneAI::OnTheHouseFloor(Vec3 spot) const {
  const auto hits = world().GetSystem<PhysicsWorld>()->RaycastAll(
      spot + Vec3{0, kFloorProbeLift, 0}, Vec3{0, -1, 0}, kFloorProbeLift + kFloorReach, SolidMask());
  const RaycastHit* first = FirstOther(hits);
  if (!first) return false;
  for (const RaycastHit& hit : hits) {
    if (hit.distance > first->distance + kRugThickness) return false;
    if (hit.gameObject().CompareTag("House")) return true;
  }
  return false;
}

bool IlvaneAI::IsPositionVisibleToCamera(Vec3 position) const {
  const Vec3 origin = cameraTransform->position();
  const Vec3 d = position - origin;
  if (!(Angle(d, cameraTransform->forward()) < fieldOfView * 0.5f)) return false;
  RaycastHit hit;
  if (!world().GetSystem<PhysicsWorld>()->Raycast(origin, d.Normalized(), maxDistance, &hit, collisionMask))
    return false;
  return hit.collider && &hit.collider->gameObject() == &gameObject();
}

void IlvaneAI::LookAtPlayer() {
  const Vec3 own = transform().position();
  const Vec3 target = player->position();
  const float yaw = std::atan2(target.x - own.x, target.z - own.z) * 180.0f / std::numbers::pi_v<float>;
  transform().SetRotation(
      Quat::Slerp(transform().rotation(), Quat::FromEuler(0, yaw, 0), lookSpeed * DeltaTime()));
}

void IlvaneAI::TeleportStart() {
  transform().SetPosition(initialPosition);
  teleportTimer = teleportInterval;
}
