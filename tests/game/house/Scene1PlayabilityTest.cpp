// Scene1 as a place to play: everything the way out needs is within the player's reach
// on the navigation mesh from where he wakes, every waypoint within both hunters',
// doorways are clear of furniture, and the first minute starts quietly.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/ReverbZone.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"

namespace ash::test {
namespace {

struct PlayableScene {
  explicit PlayableScene(uint64_t seed = 1) : world(Options(seed)) {
    ash::Result<> loaded = world.LoadSceneNow("Scene1");
    EXPECT_TRUE(loaded) << loaded.error();
    nav = world.GetSystem<NavMeshSystem>();
    physics = world.GetSystem<PhysicsWorld>();
  }
  static WorldOptions Options(uint64_t seed) {
    WorldOptions o;
    o.seed = seed;
    return o;
  }
  GameObject& Get(const std::string& path) {
    GameObject* o = world.FindByPath(path);
    if (!o) ADD_FAILURE() << "no " << path;
    return *o;
  }
  // The mesh point nearest to p (within 1.2 m across, 2.5 m below, for things on
  // tables and shelves); false when none.
  bool OnMesh(Vec3 p, Vec3* out) {
    for (float drop : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f})
      if (nav->SamplePosition(p - Vec3{0, drop, 0}, 1.2f, out) && std::fabs(out->y - (p.y - drop)) < 0.6f)
        return true;
    return false;
  }
  Vec3 PlayerFeet() {
    Vec3 feet;
    EXPECT_TRUE(nav->SamplePosition(Get("/Player").transform().position(), 1.5f, &feet));
    return feet;
  }
  World world;
  NavMeshSystem* nav = nullptr;
  PhysicsWorld* physics = nullptr;
};

bool Inside(const ReverbZone& zone, Vec3 p) {
  const Vec3 c = zone.transform().position(), half = zone.size * 0.5f;
  return std::fabs(p.x - c.x) <= half.x && std::fabs(p.z - c.z) <= half.z && p.y >= c.y - half.y - 0.1f &&
         p.y <= c.y + half.y;
}

// A door's closed leaf: its centre and the way through it.
struct DoorSpan {
  Vec3 centre, through;
  float width;
};
DoorSpan SpanOf(GameObject& frame) {
  GameObject* leaf = frame.world().FindByPath(frame.Path() + "/Door");
  const Transform& t = frame.transform();
  float width = 1.0f;
  if (leaf)
    for (Transform* child : leaf->transform().children())
      if (child->gameObject().name() == "Panel") width = child->localScale().x + 0.02f;
  return {t.position() + t.right() * (width / 2), t.forward(), width};
}

TEST(Scene1Playability, EveryKeyToolDoorAndTheCoffinIsReachableFromTheStart) {
  PlayableScene s;
  const Vec3 start = s.PlayerFeet();
  std::vector<std::pair<std::string, Vec3>> targets;
  for (GameObject* key : s.world.FindObjectsWithTag("kistKey"))  // the two places of the last key too
    targets.push_back({key->Path(), key->transform().position()});
  for (const char* path : {"/Crowbar", "/Bensin", "/Generator/Tank", "/DiscPlayer/Cabinet", "/CodeBox/Keypad",
                           "/CrowbarBox", "/Coffin/Lid", "/EndVolume"})
    targets.push_back({path, s.Get(path).transform().position()});
  for (Transform* door : s.Get("/Doors").transform().children()) {
    if (door->gameObject().name() == "FrontDoor") continue;  // it never opens
    const DoorSpan span = SpanOf(door->gameObject());
    targets.push_back({door->gameObject().Path() + " (one side)", span.centre + span.through * 0.8f});
    targets.push_back({door->gameObject().Path() + " (other side)", span.centre - span.through * 0.8f});
  }
  ASSERT_GE(targets.size(), 7u + 1 + 8 + 2 * 20);
  for (auto& [what, at] : targets) {
    SCOPED_TRACE(what);
    Vec3 goal;
    ASSERT_TRUE(s.OnMesh(at, &goal)) << "nowhere to stand near " << at.x << "," << at.y << "," << at.z;
    EXPECT_GT(s.nav->PathLength(start, goal), 0) << "no way there from the start";
  }
}

TEST(Scene1Playability, EveryDoorwayJoinsItsRoomsDirectly) {
  PlayableScene s;
  int doors = 0;
  for (Transform* door : s.Get("/Doors").transform().children()) {
    if (door->gameObject().name() == "FrontDoor") continue;
    SCOPED_TRACE(door->gameObject().Path());
    const DoorSpan span = SpanOf(door->gameObject());
    Vec3 a, b;
    ASSERT_TRUE(s.nav->SamplePosition(span.centre + span.through * 1.0f, 0.3f, &a));
    ASSERT_TRUE(s.nav->SamplePosition(span.centre - span.through * 1.0f, 0.3f, &b));
    EXPECT_LT(s.nav->PathLength(a, b), 2.6f) << "a way round instead of through";
    ++doors;
  }
  EXPECT_GE(doors, 20);
}

TEST(Scene1Playability, DoorwaysAreAMetreClearOfFurniture) {
  PlayableScene s;
  std::set<const Collider*> furniture;
  for (GameObject* root : {&s.Get("/House/Furniture"), &s.Get("/House/HidingSpots")})
    for (Collider* c : root->GetComponentsInChildren<Collider>(true)) furniture.insert(c);
  ASSERT_GE(furniture.size(), 40u);
  for (Transform* door : s.Get("/Doors").transform().children()) {
    SCOPED_TRACE(door->gameObject().Path());
    const DoorSpan span = SpanOf(door->gameObject());
    const Vec3 along = door->right();
    // The doorway's width, a metre into each room, at knee and chest height.
    for (float u = -0.5f; u <= 0.5f; u += 0.1f)
      for (float v = -1.0f; v <= 1.0f; v += 0.1f)
        for (float h : {0.4f, 1.2f}) {
          const Vec3 p = span.centre + along * (u * (span.width - 0.1f)) + span.through * v + Vec3{0, h, 0};
          for (Collider* c : s.physics->OverlapSphere(p, 0.02f))
            EXPECT_FALSE(furniture.count(c)) << c->gameObject().Path() << " at " << p.x << "," << p.z;
        }
  }
}

TEST(Scene1Playability, EveryWaypointIsReachableByBothHuntersAndNoTwoOfOneAreWithinTwoMetres) {
  PlayableScene s;
  auto* mom = s.world.FindComponent<EnemyAIMom>();
  auto* vorna = s.world.FindComponent<EnemyAIVorna>();
  ASSERT_TRUE(mom && vorna);
  const std::vector<Ref<Transform>>* lists[] = {&mom->hedefNoktalari, &vorna->hedefNoktalari};
  const Vec3 starts[] = {mom->transform().position(), vorna->transform().position()};
  // The mother walks the whole house; the old woman keeps to a few posts.
  const size_t fewest[] = {20, 3};
  for (auto* list : lists) {
    ASSERT_GE(list->size(), fewest[list == lists[1]]);
    for (size_t i = 0; i < list->size(); ++i) {
      const Vec3 p = (*list)[i]->position();
      SCOPED_TRACE((*list)[i]->gameObject().Path());
      Vec3 on;
      ASSERT_TRUE(s.nav->SamplePosition(p, 0.2f, &on)) << "off the mesh";
      for (const Vec3& from : starts) EXPECT_GT(s.nav->PathLength(from, on), 0) << "out of a hunter's reach";
      for (size_t j = i + 1; j < list->size(); ++j)
        EXPECT_GE(Distance(p, (*list)[j]->position()), 2.0f) << (*list)[j]->gameObject().Path();
    }
  }
  // A waypoint of the mother in every room (the rooms' reverb zones fill them).
  int rooms = 0;
  for (ReverbZone* zone : s.Get("/ReverbZones").GetComponentsInChildren<ReverbZone>(true)) {
    ++rooms;
    bool inside = false;
    for (const Ref<Transform>& w : mom->hedefNoktalari) inside |= Inside(*zone, w->position());
    EXPECT_TRUE(inside) << "no waypoint in " << zone->gameObject().name();
  }
  EXPECT_GE(rooms, 12);
}

TEST(Scene1Playability, ThePlayerWakesInAQuietRoomWithBothHuntersFarAndOutOfSight) {
  PlayableScene s;
  const Vec3 start = s.PlayerFeet();
  const Vec3 eye = s.Get("/Player/CameraHolder/Camera").transform().position();
  LayerMask walls;
  walls.value =
      LayerMask::Of(s.world.NameToLayer("Default")).value | LayerMask::Of(s.world.NameToLayer("Floor")).value;
  ReverbZone* room = nullptr;
  for (ReverbZone* zone : s.Get("/ReverbZones").GetComponentsInChildren<ReverbZone>(true))
    if (Inside(*zone, start)) room = zone;
  ASSERT_TRUE(room);
  for (const char* hunter : {"/Mom", "/Vorna"}) {
    SCOPED_TRACE(hunter);
    const Vec3 at = s.Get(hunter).transform().position();
    EXPECT_FALSE(Inside(*room, at)) << "in his room";
    EXPECT_GE(s.nav->PathLength(start, at), 15.0f);
    const Vec3 from = s.Get(std::string(hunter) + "/Eye").transform().position();
    EXPECT_TRUE(s.physics->Raycast(from, (eye - from).Normalized(), Distance(eye, from), nullptr, walls))
        << "she sees him";
  }
}

// What the player must come to: a stair's end, a key, a tool, a hiding spot or the way out.
std::vector<Vec3> PlacesThatMatter(PlayableScene& s) {
  std::vector<Vec3> out;
  for (Transform* flight : s.Get("/House/Stairs").transform().children()) {
    const auto& steps = flight->children();
    out.push_back(steps.front()->position());
    out.push_back(steps[steps.size() - 1]->position());
  }
  for (GameObject* key : s.world.FindObjectsWithTag("kistKey")) out.push_back(key->transform().position());
  for (Transform* spot : s.Get("/House/HidingSpots").transform().children()) out.push_back(spot->position());
  for (const char* path :
       {"/Crowbar", "/Bensin", "/Generator", "/DiscPlayer", "/CodeBox", "/CrowbarBox", "/Coffin"})
    out.push_back(s.Get(path).transform().position());
  return out;
}

// Where she stands she stays, so each post must let a careful player by: beyond the
// reach she senses him in (straight, through floors) from everything he must come to.
TEST(Scene1Playability, TheOldWomansPostsStandBeyondHerReachOfEverythingHeMustComeTo) {
  PlayableScene s;
  const std::vector<Vec3> places = PlacesThatMatter(s);
  ASSERT_GT(places.size(), 15u);
  for (const Ref<Transform>& w : s.world.FindComponent<EnemyAIVorna>()->hedefNoktalari) {
    const Vec3 post = w->position();
    SCOPED_TRACE(w->gameObject().Path());
    for (const Vec3& p : places)
      EXPECT_GT(Distance(p, post), 4.5f) << "near " << p.x << "," << p.y << "," << p.z;
  }
}

// The keys in the two locked boxes are the puzzles' prizes: a look from above the
// closed box must meet its lid, not the key through it.
TEST(Scene1Playability, AKeyInALockedBoxCannotBeReachedThroughItsLid) {
  PlayableScene s;
  for (const char* box : {"/CrowbarBox", "/CodeBox"}) {
    SCOPED_TRACE(box);
    const Vec3 key = s.Get(std::string(box) + "/Key").transform().position();
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(key + Vec3{0, 1, 0}, {0, -1, 0}, 1.2f, &hit, LayerMask::DefaultRaycast()));
    EXPECT_EQ(&hit.gameObject(), &s.Get(std::string(box) + "/Lid/Mesh"));
  }
}

}  // namespace
}  // namespace ash::test
