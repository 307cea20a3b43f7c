/*
 * Builds a small test level and the hunters that tests run in it. The constructor stores the
 * difficulty, lays and bakes a floor, then places a player whose camera serves as the target for
 * sight. Hunters come from a shared rig step followed by their own wiring, and eyes come from one
 * template that ties them to a hunter, the camera and the obstacle mask. Tests then position the
 * player and step the world frame by frame. The baking happens once, before anything but the floor
 * exists, so later objects never alter the mesh.
 */
#include "tests/game/enemies/HunterWorld.h"

#include <cmath>
#include <stdexcept>

#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/PreferenceStore.h"

using namespace ash;

namespace hunters_test {

namespace {
constexpr int kPlayerLayer = 8;

// The track moves the child named "Body", which Rig creates. Its first and last keys are equal, so
// a looping clip repeats without a jump.
AnimationClipPtr LoopClip(const std::string& name, WrapMode wrap = WrapMode::Loop) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->wrap = wrap;
  clip->AddPositionTrack("Body",
                         {{0.0f, Vec3{0, 0.9f, 0}}, {0.5f, Vec3{0, 0.95f, 0}}, {1.0f, Vec3{0, 0.9f, 0}}});
  return clip;
}
}  // namespace

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

HunterWorld::HunterWorld(int difficulty, float floorSize) {
  world.prefs().SetInt("Difficulty", difficulty);
  world.SetLayerName(kPlayerLayer, "Player");
  // Holds "Default" only, so the player's own layer is not among the obstacles an eye is given.
  obstacleMask = world.GetMask({"Default"});

  GameObject* floor = world.CreateObject("Floor");
  // The box is 0.2 thick and centred at -0.1, which puts its top face at y = 0.
  floor->transform().SetPosition({0, -0.1f, 0});
  floor->AddComponent<BoxCollider>()->size = {floorSize, 0.2f, floorSize};
  NavBakeSettings bake;
  bake.agentRadius = 0.3f;
  bake.cellSize = 0.1f;
  bake.roots = {"/Floor"};
  if (Result<> baked = world.GetSystem<NavMeshSystem>()->Bake(bake); !baked)
    throw std::runtime_error("bake failed: " + baked.error());

  player = world.CreateObject("Player");
  player->SetTag("Player");
  player->SetLayer(kPlayerLayer);
  auto* controller = player->AddComponent<CharacterController>();
  controller->radius = 0.3f;
  controller->height = 1.8f;
  // Half the height, so the capsule's bottom sits at the object's origin and positions given to
  // the player are those of the feet.
  controller->center = {0, 0.9f, 0};
  GameObject* cam = world.CreateObject("Camera", player);
  cam->transform().SetLocalPosition({0, 1.6f, 0});
  camera = &cam->transform();
  // Needs a floor at least 24 m wide; the default 30 reaches to z = -15.
  PlacePlayer({0, 0, -12});
}

Transform* HunterWorld::AddWaypoint(Vec3 p) {
  GameObject* wp = world.CreateObject("Waypoint" + std::to_string(waypointsMade.size()));
  wp->transform().SetPosition(p);
  waypointsMade.push_back(&wp->transform());
  return &wp->transform();
}

// Fills the caller's pointers through references, so both kinds of hunter get the same body, agent
// settings and clips.
void HunterWorld::Rig(GameObject& hunter, NavMeshAgent*& agent, Animation*& anim, Transform*& head) {
  world.CreateObject("Body", &hunter);
  GameObject* h = world.CreateObject("Head", &hunter);
  h->transform().SetLocalPosition({0, 1.6f, 0});
  head = &h->transform();
  agent = hunter.AddComponent<NavMeshAgent>();
  agent->radius = 0.3f;
  agent->acceleration = 40;
  agent->angularSpeed = 720;
  agent->stoppingDistance = 0.5f;
  agent->speed = 2;
  anim = hunter.AddComponent<Animation>();
  anim->playAutomatically = false;
  anim->AddClip(LoopClip("Walk"));
  anim->AddClip(LoopClip("idle"));
  anim->AddClip(LoopClip("attack", WrapMode::Once));
}

MomRig HunterWorld::AddMom(Vec3 at, std::vector<Transform*> waypoints) {
  MomRig r{};
  r.object = world.CreateObject("Mom");
  r.object->transform().SetPosition(at);
  Rig(*r.object, r.agent, r.anim, r.head);
  GameObject* hunting = world.CreateObject("MomHunting", r.object);
  GameObject* walk = world.CreateObject("MomWalk", r.object);
  r.ai = r.object->AddComponent<EnemyAIMom>();
  // The fallback waypoint also lands in waypointsMade, so it shifts the number in the next
  // waypoint's name.
  if (waypoints.empty()) waypoints.push_back(AddWaypoint(at));
  for (Transform* w : waypoints) r.ai->hedefNoktalari.emplace_back(w);
  r.ai->oyuncu = &player->transform();
  r.ai->MomRay = r.object;
  r.ai->MomHunting = hunting;
  r.ai->MomWalk = walk;
  r.ai->cameraTransform = camera;
  r.ai->headTransform = r.head;
  r.ai->MomAnimation = r.anim;
  r.ai->yaklasmaMesafesi = 0;
  return r;
}

VornaRig HunterWorld::AddVorna(Vec3 at, std::vector<Transform*> waypoints) {
  VornaRig r{};
  r.object = world.CreateObject("Vorna");
  r.object->transform().SetPosition(at);
  Rig(*r.object, r.agent, r.anim, r.head);
  GameObject* arrow = world.CreateObject("Arrow", r.object);
  arrow->SetActive(false);
  r.look = r.head->gameObject().AddComponent<LookAtConstraint>();
  r.look->target = camera;
  // Already aimed at the camera but switched off, so the head follows nothing until something
  // enables it.
  r.look->SetEnabled(false);
  // Created without a parent, so it does not move along with the hunter.
  GameObject* noise = world.CreateObject("Object1");
  r.noise = &noise->transform();
  r.ai = r.object->AddComponent<EnemyAIVorna>();
  if (waypoints.empty()) waypoints.push_back(AddWaypoint(at));
  for (Transform* w : waypoints) r.ai->hedefNoktalari.emplace_back(w);
  r.ai->oyuncu = &player->transform();
  r.ai->MomRay = r.object;
  r.ai->Arrow = arrow;
  r.ai->Look = r.look;
  r.ai->cameraTransform = camera;
  r.ai->headTransform = r.head;
  r.ai->MomAnimation = r.anim;
  r.ai->Object1 = r.noise;
  r.ai->yaklasmaMesafesi = 0;
  return r;
}

// Works for both eye classes because their fields share the same names; forward must not be zero,
// or there is no direction to look in.
template <typename Eye, typename Hunter>
static Eye* MakeEye(World& world, Hunter* hunter, Vec3 at, Vec3 forward, Transform* target, LayerMask mask,
                    const char* name) {
  GameObject* o = world.CreateObject(name);
  o->transform().SetPosition(at);
  o->transform().SetRotation(Quat::LookRotation(forward));
  Eye* eye = o->AddComponent<Eye>();
  eye->Ilvane = hunter;
  eye->myTransform = &o->transform();
  eye->target = target;
  eye->ObstacleMask = mask;
  return eye;
}

EnemyEye* HunterWorld::AddMomEye(EnemyAIMom* hunter, Vec3 at, Vec3 forward) {
  EnemyEye* eye = MakeEye<EnemyEye>(world, hunter, at, forward, camera, obstacleMask, "MomEye");
  GameObject* roar = world.CreateObject("Roar", &eye->gameObject());
  auto* source = roar->AddComponent<AudioSource>();
  source->playOnAwake = false;
  // 4410 samples at 44100 Hz make a mono clip of 0.1 s.
  source->clip = AudioClip::FromSamples(std::vector<float>(4410, 0.2f), 44100, 1, "roar");
  eye->MomRoar = source;
  return eye;
}

EnemyEyeVorna* HunterWorld::AddVornaEye(EnemyAIVorna* hunter, Vec3 at, Vec3 forward) {
  return MakeEye<EnemyEyeVorna>(world, hunter, at, forward, camera, obstacleMask, "VornaEye");
}

GameObject* HunterWorld::AddBlock(Vec3 center, Vec3 size, const std::string& layer) {
  GameObject* b = world.CreateObject("Block");
  b->SetLayer(world.NameToLayer(layer));
  b->transform().SetPosition(center);
  b->AddComponent<BoxCollider>()->size = size;
  return b;
}

void HunterWorld::PlacePlayer(Vec3 feet) { player->transform().SetPosition(feet); }

// Rounding can make from.x + d miss d slightly, so x is moved one representable float at a time,
// first inward while too far, then outward while too near. From (0, 1.6, 0) with d = 9.25 neither
// loop runs.
Vec3 PointAtExactDistance(Vec3 from, float d) {
  Vec3 p{from.x + d, from.y, from.z};
  while (Distance(from, p) > d) p.x = std::nextafter(p.x, from.x);
  while (Distance(from, p) < d) p.x = std::nextafter(p.x, from.x + 2 * d);
  // Neighbouring floats can straddle d with none hitting it; throwing keeps a threshold test from
  // running on a near miss.
  if (Distance(from, p) != d) throw std::runtime_error("no float position at exactly that distance");
  return p;
}

// The feet take the height of `from` as well, not the floor's.
void HunterWorld::PlacePlayerAtExactDistance(Vec3 from, float d) {
  PlacePlayer(PointAtExactDistance(from, d));
}

void HunterWorld::Run(float seconds) {
  // The small margin absorbs the rounding built up in t: Run(1) makes 60 frames, not a stray 61st.
  // A part frame counts as a whole one, so Run(0.02f) makes two.
  for (float t = 0; t < seconds - 1e-4f; t += kFrame) Frame();
}

}  // namespace hunters_test
