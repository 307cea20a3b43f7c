/*
 * Checks rays and sphere overlaps against the colliders of a world: what is hit, where, in which
 * order, and what is passed over. Each test builds its own PhysicsScene, places a few shapes and
 * queries the physics system directly. Except after a Destroy, no frame is run before a query, so
 * colliders just added, moved or switched must already count. Most rays start at the origin and
 * run along +z, which makes the expected distance simply the z of the near face.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"

namespace ash::test {
namespace {

TEST(Raycast, HitsTheFirstOfTwoBoxesAndReportsWhere) {
  PhysicsScene s;
  s.Box("Near", {0, 0, 5}, {1, 1, 1});
  s.Box("Far", {0, 0, 10}, {1, 1, 1});
  RaycastHit hit;
  // The direction has length 2, yet the distance must come back in metres: the near face is at 5 -
  // 0.5 = 4.5, not 2.25 direction lengths away.
  ASSERT_TRUE(s.physics().Raycast({0, 0, 0}, {0, 0, 2}, 100, &hit));
  EXPECT_EQ(hit.gameObject().name(), "Near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit.collider, hit.gameObject().GetComponent<Collider>());
}

// The object already stands at z = 5 when its shape is built, so the expected distance is 5 plus
// the scaled centre offset minus the shape's half extent along z.
TEST(Raycast, EveryShapeIsHitWhereItsCentreSizeAndObjectPlaceIt) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> build;  // on an object at (0, 0, 5)
    float distance;                          // of a ray from the origin along +z
  };
  const Case cases[] = {
      {"box with a centre offset",
       [](GameObject& o) {
         // Centre at 5 + 1 = 6, half depth 1: the face is at 5.
         auto* b = o.AddComponent<BoxCollider>();
         b->size = {2, 2, 2};
         b->center = {0, 0, 1};
       },
       5},
      {"box on a scaled object",
       [](GameObject& o) {
         // The scale doubles the offset as well as the size: centre at 5 + 2 * 0.5 = 6, half depth
         // 1, face at 5.
         o.transform().SetLocalScale({2, 2, 2});
         auto* b = o.AddComponent<BoxCollider>();
         b->size = {1, 1, 1};
         b->center = {0, 0, 0.5f};
       },
       5},
      {"box on a turned object",
       [](GameObject& o) {
         // The quarter turn lays the 4 m side along the ray: 5 - 2 = 3. An unturned box would give
         // 4.5.
         o.transform().SetEulerAngles({0, 90, 0});
         o.AddComponent<BoxCollider>()->size = {4, 1, 1};
       },
       3},
      {"sphere with a centre offset",
       [](GameObject& o) {
         auto* sp = o.AddComponent<SphereCollider>();
         sp->radius = 1;
         sp->center = {0, 0, 1};
       },
       5},
      {"sphere on an unevenly scaled object takes the largest axis",
       [](GameObject& o) {
         // The y scale of 3 wins although the ray runs along z: radius 0.5 * 3 = 1.5, so 5 - 1.5 =
         // 3.5. Using the z scale of 2 would give 4.
         o.transform().SetLocalScale({1, 3, 2});
         o.AddComponent<SphereCollider>()->radius = 0.5f;
       },
       3.5f},
      {"capsule along z",
       [](GameObject& o) {
         // Height counts the round caps, so the tip is 3 / 2 = 1.5 in front of the centre;
         // direction 2 is the z axis.
         auto* c = o.AddComponent<CapsuleCollider>();
         c->radius = 0.5f;
         c->height = 3;
         c->direction = 2;
       },
       3.5f},
      {"capsule upright, hit on its side",
       [](GameObject& o) {
         // Direction keeps its default, which must be upright: only the radius then lies along the
         // ray.
         auto* c = o.AddComponent<CapsuleCollider>();
         c->radius = 0.5f;
         c->height = 3;
       },
       4.5f},
      {"capsule along x on an object turned to face the ray",
       [](GameObject& o) {
         o.transform().SetEulerAngles({0, 90, 0});
         auto* c = o.AddComponent<CapsuleCollider>();
         c->radius = 0.5f;
         c->height = 3;
         c->direction = 0;
       },
       3.5f},
      {"capsule shorter than its caps is a sphere",
       [](GameObject& o) {
         // A height of 0.2 is less than the two radii together, so the radius decides: 5 - 0.5 =
         // 4.5, not 5 - 0.1 = 4.9.
         auto* c = o.AddComponent<CapsuleCollider>();
         c->radius = 0.5f;
         c->height = 0.2f;
         c->direction = 2;
       },
       4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    GameObject* o = s.world->CreateObject("Shape");
    o->transform().SetPosition({0, 0, 5});
    c.build(*o);
    RaycastHit hit;
    ASSERT_TRUE(s.physics().Raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_NEAR(hit.distance, c.distance, 0.01f);  // Bullet's convex ray test on round sides
    EXPECT_NEAR(hit.normal.z, -1, 0.01f);
  }
}

TEST(Raycast, LengthAndDegenerateArguments) {
  PhysicsScene s;
  s.Box("Wall", {0, 0, 5}, {1, 1, 1});
  // Zero, negative and NaN input must end in a plain miss, while an infinite length is a valid ray
  // without an end.
  struct Case {
    Vec3 dir;
    float length;
    bool hits;
  } cases[] = {
      {{0, 0, 1}, 4.49f, false},  // stops short of the face at 4.5
      {{0, 0, 1}, 4.51f, true},
      {{0, 0, -1}, 100, false},  // wrong way
      {{0, 0, 0}, 100, false},   // no direction
      {{0, 0, 1}, 0, false},
      {{0, 0, 1}, -5, false},
      {{0, 0, 1}, std::numeric_limits<float>::infinity(), true},
      {{0, 0, std::numeric_limits<float>::quiet_NaN()}, 100, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.physics().Raycast({0, 0, 0}, c.dir, c.length), c.hits) << "length " << c.length;
}

TEST(Raycast, MasksIncludeAndExcludeLayers) {
  PhysicsScene s;
  const int player = 8;
  // The name has to be registered before the cases below look the layer up by it.
  s.world->SetLayerName(player, "Player");
  s.Box("PlayerBox", {0, 0, 3}, {1, 1, 1}, player);
  s.Box("IgnoredBox", {0, 0, 5}, {1, 1, 1}, kIgnoreRaycastLayer);
  s.Box("Wall", {0, 0, 8}, {1, 1, 1});
  // The boxes stand in line at z = 3, 5 and 8 on three different layers, so the name of the first
  // one hit tells which layers the mask let through. A null name means that nothing may be hit.
  struct Case {
    LayerMask mask;
    const char* first;
  } cases[] = {
      {LayerMask::DefaultRaycast(), "PlayerBox"},
      {LayerMask::AllExcept(s.world->NameToLayer("Player")), "IgnoredBox"},  // a mask of its own sees it
      {LayerMask::Everything(), "PlayerBox"},
      {LayerMask::Of(kIgnoreRaycastLayer), "IgnoredBox"},
      {s.world->GetMask({"Default"}), "Wall"},
      {LayerMask{0}, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool any = s.physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit, c.mask);
    EXPECT_EQ(any, c.first != nullptr) << c.mask.value;
    if (any && c.first) {
      EXPECT_EQ(hit.gameObject().name(), c.first) << c.mask.value;
    }
  }
  // The default mask skips "Ignore Raycast" but not the player layer.
  RaycastHit hit;
  // With the box at z = 3 switched off, the one at 5 is next in line; reaching the wall at 8 shows
  // that it was skipped.
  s.world->FindByPath("/PlayerBox")->SetActive(false);
  ASSERT_TRUE(s.physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.gameObject().name(), "Wall");
}

TEST(Raycast, PassesThroughTriggersUnlessAsked) {
  PhysicsScene s;
  // The trigger's near face is at z = 2, well in front of the wall, so a query that counted
  // triggers would return it first.
  s.Box("HideSpot", {0, 0, 3}, {2, 2, 2})->GetComponent<Collider>()->isTrigger = true;
  s.Box("Wall", {0, 0, 8}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(s.physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.gameObject().name(), "Wall");
  ASSERT_TRUE(s.physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit, LayerMask::DefaultRaycast(),
                                  TriggerQuery::Collide));
  EXPECT_EQ(hit.gameObject().name(), "HideSpot");
  // The sphere lies wholly inside the trigger, so only the default trigger rule can keep the
  // result empty.
  EXPECT_EQ(s.physics().OverlapSphere({0, 0, 3}, 0.5f).size(), 0u);
  EXPECT_EQ(s.physics().OverlapSphere({0, 0, 3}, 0.5f, LayerMask::Everything(), TriggerQuery::Collide).size(),
            1u);
}

TEST(Raycast, IgnoresTheColliderItStartsIn) {
  // The interaction ray starts at the camera, inside the player's own capsule.
  PhysicsScene s;
  GameObject* player = s.world->CreateObject("Player");
  player->transform().SetPosition({0, 1, 0});
  player->AddComponent<CapsuleCollider>();
  player->AddComponent<CharacterController>();
  s.Box("Door", {0, 1.6f, 2}, {1, 2, 0.1f});
  RaycastHit hit;
  ASSERT_TRUE(s.physics().Raycast({0, 1.6f, 0}, {0, 0, 1}, 4, &hit));
  EXPECT_EQ(hit.gameObject().name(), "Door");
  // Being passed over must hold for the list as well: one entry, the door, and none for the
  // player's capsule or controller.
  auto all = s.physics().RaycastAll({0, 1.6f, 0}, {0, 0, 1}, 4);
  ASSERT_EQ(all.size(), 1u);
}

TEST(Raycast, AllHitsComeNearestFirst) {
  PhysicsScene s;
  // Created out of order on purpose, so that neither creation order nor its reverse can pass for
  // order by distance.
  s.Box("C", {0, 0, 9}, {1, 1, 1});
  s.Box("A", {0, 0, 3}, {1, 1, 1});
  s.Box("B", {0, 0, 6}, {1, 1, 1});
  auto hits = s.physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject().name(), "A");
  EXPECT_EQ(hits[1].gameObject().name(), "B");
  EXPECT_EQ(hits[2].gameObject().name(), "C");
}

TEST(Colliders, FollowTheirTransformsAndLeaveWhenOff) {
  PhysicsScene s;
  GameObject* door = s.Box("Door", {0, 0, 5}, {2, 2, 0.2f});
  // Casts a new ray at each call and gives an empty name for a miss, so each check below sees the
  // state right after the change before it.
  auto hitName = [&]() -> std::string {
    RaycastHit hit;
    return s.physics().Raycast({0, 0, 0}, {0, 0, 1}, 20, &hit) ? hit.gameObject().name() : "";
  };
  ASSERT_EQ(hitName(), "Door");
  door->transform().SetPosition({5, 0, 5});  // moved by game code, no physics step between
  EXPECT_EQ(hitName(), "");
  GameObject* holder = s.world->CreateObject("Holder");
  holder->transform().SetPosition({-5, 0, 0});
  // Passing false keeps the local position instead of the world one, which brings the door back to
  // x = 0 and into the ray.
  door->transform().SetParent(&holder->transform(), false);  // local (5, 0, 5) under (-5, 0, 0)
  EXPECT_EQ(hitName(), "Door");
  holder->transform().SetPosition({-5, 3, 0});  // parent moves: child follows
  EXPECT_EQ(hitName(), "");
  holder->transform().SetPosition({-5, 0, 0});
  door->transform().SetLocalScale({1, 1, 10});  // 2 m thick now
  RaycastHit hit;
  ASSERT_TRUE(s.physics().Raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);

  door->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(hitName(), "");
  door->GetComponent<Collider>()->SetEnabled(true);
  EXPECT_EQ(hitName(), "Door");
  // Switches off the parent, not the door itself: the collider must follow its whole chain of
  // parents.
  holder->SetActive(false);
  EXPECT_EQ(hitName(), "");
  holder->SetActive(true);
  EXPECT_EQ(hitName(), "Door");
  s.world->Destroy(holder);
  // The removal is checked after one frame, not straight after Destroy.
  s.Frames(1);
  EXPECT_EQ(hitName(), "");
  // Keeps stepping once the collider is gone, so that anything still holding on to it has a chance
  // to fail here.
  s.Frames(3);
}

TEST(MeshCollider, IsHitWhereItsTrianglesAreAndRefusesBadIndices) {
  PhysicsScene s;
  GameObject* ground = s.world->CreateObject("Ground");
  ground->transform().SetPosition({0, 1, 0});
  ground->transform().SetLocalScale({2, 1, 2});
  auto* mesh = ground->AddComponent<MeshCollider>();
  // A quad of 2 x 2 local units rising toward +z: y = z / 2.
  mesh->SetMesh({{-1, -0.5f, -1}, {1, -0.5f, -1}, {1, 0.5f, 1}, {-1, 0.5f, 1}}, {0, 2, 1, 0, 3, 2});
  RaycastHit hit;
  // World z = 1 is local 0.5 under the scale of 2, where the quad is 0.25 high; the object's own y
  // of 1 makes 1.25.
  ASSERT_TRUE(s.physics().Raycast({0, 5, 1}, {0, -1, 0}, 10, &hit));  // local z = 0.5
  EXPECT_NEAR(hit.point.y, 1.25f, 1e-3f);
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_FALSE(s.physics().Raycast({3, 5, 0}, {0, -1, 0}, 10));  // beyond its scaled edge at x = 2

  // The capture must be in place before SetMesh, which is what logs the error.
  LogCapture log;
  // Index 7 points past three vertices. The ray below would have met both this triangle and the
  // earlier quad, so its miss shows that a refused mesh leaves no old triangles behind.
  mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
  EXPECT_FALSE(s.physics().Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 10));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "vertex index 7"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/Ground"));
}

TEST(OverlapSphere, FindsWhatTheSphereTouches) {
  PhysicsScene s;
  s.Box("Box", {0, 0, 0}, {2, 2, 2});
  s.Box("Other", {0, 0, 10}, {2, 2, 2}, 9);
  GameObject* ball = s.world->CreateObject("Ball");
  ball->transform().SetPosition({5, 0, 0});
  ball->AddComponent<SphereCollider>()->radius = 1;
  // The box ends at x = 1 and the ball begins at 5 - 1 = 4, so from x = 2.5 both are 1.5 away:
  // radius 1.6 reaches them, 1.4 neither. Along z the other box begins at 9, which is 0.5 from 8.5
  // and within 0.6.
  struct Case {
    Vec3 center;
    float radius;
    LayerMask mask;
    std::vector<std::string> names;
  } cases[] = {
      {{2.5f, 0, 0}, 1.6f, LayerMask::Everything(), {"Box", "Ball"}},  // touches both
      {{2.5f, 0, 0}, 1.4f, LayerMask::Everything(), {}},               // in the gap
      {{0, 0, 0}, 0.1f, LayerMask::Everything(), {"Box"}},             // wholly inside
      {{0, 0, 8.5f}, 0.6f, LayerMask::Everything(), {"Other"}},
      {{0, 0, 8.5f}, 0.6f, LayerMask::Of(kDefaultLayer), {}},
      {{0, 0, 0}, -1, LayerMask::Everything(), {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (Collider* col : s.physics().OverlapSphere(c.center, c.radius, c.mask))
      got.push_back(col->gameObject().name());
    // Whole lists are compared, so the order of the results matters too: Box before Ball.
    EXPECT_EQ(got, c.names) << c.center.x << "," << c.center.z << " r=" << c.radius;
  }
}

}  // namespace
}  // namespace ash::test
