/*
 * Loads complete scenes from JSON text and checks that the navigation section either bakes a mesh
 * the declared agent can walk or is refused with a message saying where the problem lies. The
 * tests build their text with SceneJson, which puts a navigation fragment after a fixed list of
 * objects, and hand it to World::LoadSceneFromJson. The mesh is then queried through
 * NavMeshSystem, while agent and ball move only as the world is stepped. One test keeps a single
 * world across several loads, because a refused scene must leave the running one in place.
 */
#include <gtest/gtest.h>

#include "NavTestSupport.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace ash::test {
namespace {

// A floor, a wall, a door on its own layer, a hunter with an agent, and a ball
// with a body: everything declared in the file.
std::string SceneJson(const std::string& navigation) {
  // The fragment is pasted straight after the objects array, so it has to bring its own leading
  // comma; an empty string gives a scene with no navigation section. The wall covers z = -4..4 and
  // the door z = 4..6 on a floor that ends at z = 6, so a baked door would close that end.
  return R"({
    "layers": {"Doors": 9},
    "objects": [
      {"name": "House", "children": [
        {"name": "Floor", "position": [0, -0.25, 0], "components": [
          {"type": "BoxCollider", "fields": {"size": [12, 0.5, 12]}}]},
        {"name": "Wall", "position": [0, 1.25, 0], "components": [
          {"type": "BoxCollider", "fields": {"size": [0.3, 2.5, 8]}}]}]},
      {"name": "Door", "layer": "Doors", "position": [0, 1.25, 5], "components": [
        {"type": "BoxCollider", "fields": {"size": [0.3, 2.5, 2], "isTrigger": false}}]},
      {"name": "Hunter", "position": [-3, 0, 0], "components": [
        {"type": "NavMeshAgent", "fields": {"speed": 3, "stoppingDistance": 0.2, "avoidOthers": true}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "isTrigger": true}}]},
      {"name": "Ball", "position": [3, 3, 3], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.2}},
        {"type": "Rigidbody", "fields": {"mass": 0.5, "useGravity": true, "isKinematic": false}}]},
      {"name": "Player", "position": [3, 0, -3], "components": [
        {"type": "CharacterController", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
                                                   "stepOffset": 0.3, "slopeLimit": 45, "skinWidth": 0.02}}]}
    ])" + navigation +
         "}";
}

TEST(NavScene, BakesTheSectionAndRunsTheDeclaredComponents) {
  World world;
  std::string error;
  ash::Result<> loaded = world.LoadSceneFromJson(
      SceneJson(R"(, "navigation": {"agentRadius": 0.3, "agentHeight": 1.8, "stepHeight": 0.3, "maxSlope": 40,
                                   "cellSize": 0.1, "layers": ["Default"]})"),
      "scenes/Test.json");
  error = loaded.error();
  ASSERT_TRUE(loaded) << error;
  auto& nav = *world.GetSystem<NavMeshSystem>();
  ASSERT_TRUE(nav.HasMesh());
  EXPECT_FLOAT_EQ(nav.settings().maxSlope, 40);
  // The door's layer was left out, so the way round the wall's end through it is open.
  EXPECT_GT(nav.PathLength({-3, 0, 0}, {3, 0, 0}), 9.0f);
  auto* hunter = world.FindByPath("/Hunter")->GetComponent<NavMeshAgent>();
  // The straight line to this goal crosses x = 0 at z = 2.5, inside the wall, so the agent has to
  // bend round the end at z = 4, where the door stands.
  ASSERT_TRUE(hunter->SetDestination({3, 0, 5}));
  for (int i = 0; i < 400 && !hunter->hasArrived(); ++i) world.Step(kNavDt);
  EXPECT_TRUE(hunter->hasArrived());  // straight through the door, which only physics sees
  // The ball drops from y = 3 onto a floor whose top is y = 0. With a radius of 0.2 its centre
  // comes to rest at 0.2, and these extra steps give it time to settle.
  for (int i = 0; i < 120; ++i) world.Step(kNavDt);
  EXPECT_NEAR(world.FindByPath("/Ball")->transform().position().y, 0.2f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(world.GetSystem<PhysicsWorld>()->Raycast({-5, 1, 0}, {1, 0, 0}, 10, &hit));
  EXPECT_EQ(hit.gameObject().name(), "Wall");
}

TEST(NavScene, BakeSettingsAndFailuresNameTheFileAndSection) {
  // The roots and layers filters combine: the door is on Doors but outside /House, and the
  // colliders under /House are not on Doors, so asking for both leaves nothing to bake. With
  // layers alone the door does get through, and it is maxSlope 0 that leaves no walkable surface.
  // The value 1e39 is valid JSON but larger than a float can hold.
  struct Case {
    const char* section;
    const char* expected;  // part of the message; empty: loads
  } cases[] = {
      {R"(, "navigation": {})", ""},
      {R"(, "navigation": {"roots": ["/House"]})", ""},
      {R"(, "navigation": {"agentRadius": "wide"})", "scenes/Test.json: navigation.agentRadius: "},
      {R"(, "navigation": {"cellSize": 0})", "navigation.cellSize: must be at least"},
      {R"(, "navigation": {"speed": 1})", "navigation.speed: unknown navigation setting"},
      {R"(, "navigation": {"roots": ["/Nowhere"]})", "navigation.roots: \"/Nowhere\" names no object"},
      {R"(, "navigation": {"layers": ["Doors"], "roots": ["/House"]})",
       "scenes/Test.json: navigation: no static solid"},
      {R"(, "navigation": {"maxSlope": 0, "layers": ["Doors"]})",
       "scenes/Test.json: navigation: the bake found no walkable"},
      {R"(, "navigation": [])", "navigation: expected an object"},
      {R"(, "navigation": {"cellSize": 1e39})", "navigation.cellSize: a number beyond +-1e6 is out of range"},
      {R"(, "navigation": {"agentHeight": 500})", "navigation.agentHeight: must be at most"},
  };
  for (const Case& c : cases) {
    // A new world for each case, since a failed load keeps the previous mesh and HasMesh could
    // otherwise pass on an earlier case's bake.
    World world;
    std::string error;
    ash::Result<> loaded = world.LoadSceneFromJson(SceneJson(c.section), "scenes/Test.json");
    error = loaded.error();
    bool ok = loaded.ok();
    if (!*c.expected) {
      EXPECT_TRUE(ok) << c.section << ": " << error;
      EXPECT_TRUE(world.GetSystem<NavMeshSystem>()->HasMesh()) << c.section;
      continue;
    }
    EXPECT_FALSE(ok) << c.section;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.section << " gave: " << error;
  }
}

TEST(NavScene, AFailedBakeKeepsTheSceneThatWasRunning) {
  World world;
  std::string error;
  ash::Result<> loaded = world.LoadSceneFromJson(SceneJson(R"(, "navigation": {})"), "scenes/A.json");
  error = loaded.error();
  ASSERT_TRUE(loaded) << error;
  // The reference is held across all four loads, so the test also relies on the system object
  // itself surviving a scene change.
  auto& nav = *world.GetSystem<NavMeshSystem>();
  int polygons = nav.PolygonCount();
  ASSERT_GT(polygons, 0);
  ash::Result<> loaded2 = world.LoadSceneFromJson(
      SceneJson(R"(, "navigation": {"maxSlope": 0, "layers": ["Doors"]})"), "scenes/B.json");
  error = loaded2.error();
  EXPECT_FALSE(loaded2);
  // The polygon count serves as a fingerprint of scene A's mesh; the agent's SetDestination below
  // then shows that the old objects and the old mesh still work together.
  EXPECT_EQ(nav.PolygonCount(), polygons);
  EXPECT_TRUE(world.FindByPath("/Hunter")->GetComponent<NavMeshAgent>()->SetDestination({3, 0, 3}));
  // A scene without the section has no mesh, even right after a failed bake.
  ash::Result<> loaded3 =
      world.LoadSceneFromJson(SceneJson(R"(, "navigation": {"cellSize": -1})"), "scenes/C.json");
  error = loaded3.error();
  EXPECT_FALSE(loaded3);
  ash::Result<> loaded4 = world.LoadSceneFromJson(SceneJson(""), "scenes/D.json");
  error = loaded4.error();
  ASSERT_TRUE(loaded4) << error;
  EXPECT_FALSE(nav.HasMesh());
}

TEST(NavScene, ComponentFieldErrorsNameObjectAndField) {
  World world;
  std::string error;
  std::string bad = SceneJson("");
  // The 13 characters replaced are exactly the text searched for. The hunter's radius is 0.3 and
  // the player's 0.4, so the first match is the ball's.
  bad.replace(bad.find("\"radius\": 0.2"), 13, "\"radius\": \"big\"");
  ash::Result<> loaded = world.LoadSceneFromJson(bad, "scenes/Test.json");
  error = loaded.error();
  EXPECT_FALSE(loaded);
  EXPECT_NE(error.find("scenes/Test.json: /Ball: SphereCollider.radius"), std::string::npos) << error;
}

// Recast takes no guard of its own: geometry beyond the bake's extent, or made
// infinite by a huge scale, is refused before it reaches the voxeliser.
TEST(NavScene, TheBakeRefusesGeometryBeyondItsExtent) {
  // Every single number here stays within the 1e6 limit on values, so only the combined extent can
  // be refused: 900000 x 900000 gives a box 8.1e11 m long, and the nested offsets add up to z =
  // -1.8e6.
  const char* far[] = {
      R"({"name": "Far", "position": [100000, 0, 0], "components": [{"type": "BoxCollider"}]})",
      R"({"name": "Huge", "scale": [900000, 1, 900000], "components": [{"type": "BoxCollider", "fields": {"size": [900000, 1, 1]}}]})",
      R"({"name": "Deep", "position": [0, 0, -900000], "children": [{"name": "Deeper", "position": [0, 0, -900000],
          "components": [{"type": "BoxCollider"}]}]})",
  };
  for (const char* object : far) {
    std::string scene = SceneJson(R"(, "navigation": {})");
    // The offset 12 is the length of the searched text, so the object lands just inside the array,
    // and the added comma separates it from House.
    scene.insert(scene.find("\"objects\": [") + 12, std::string(object) + ",");
    World world;
    Result<> loaded = world.LoadSceneFromJson(scene, "scenes/Test.json");
    EXPECT_FALSE(loaded) << object;
    const std::string& error = loaded.error();
    EXPECT_NE(error.find("scenes/Test.json: navigation: the colliders to bake span more than 2000 m"),
              std::string::npos)
        << error;
  }
}

}  // namespace
}  // namespace ash::test
