// The hidden sign follows the player in and out of a hiding spot's volume, and
// nothing else moves it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/HiddenSign.h"
#include "tests/game/enemies/HunterWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

TEST(HiddenSign, ShowsWhileThePlayerIsInsideTheSpotOnly) {
  HunterWorld w;
  GameObject* sign = w.world.CreateObject("Sign");
  sign->SetActive(false);
  GameObject* spot = w.world.CreateObject("Spot");
  spot->SetLayer(kIgnoreRaycastLayer);
  spot->transform().SetPosition({4, 1, 4});
  auto* volume = spot->AddComponent<BoxCollider>();
  volume->isTrigger = true;
  volume->size = {1.4f, 2, 1.4f};
  spot->AddComponent<HiddenSign>()->Sign = sign;
  w.PlacePlayer({-4, 0, -4});
  w.Frame();
  EXPECT_FALSE(sign->activeSelf());

  // A thrown prop falling through the spot is not the player.
  GameObject* prop = w.world.CreateObject("Prop");
  prop->transform().SetPosition({4, 1.2f, 4});
  prop->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  prop->AddComponent<Rigidbody>();
  for (int i = 0; i < 5; ++i) w.Frame();
  EXPECT_FALSE(sign->activeSelf());

  w.PlacePlayer({4, 0, 4});
  for (int i = 0; i < 3; ++i) w.Frame();
  EXPECT_TRUE(sign->activeSelf());
  w.PlacePlayer({-4, 0, -4});
  for (int i = 0; i < 3; ++i) w.Frame();
  EXPECT_FALSE(sign->activeSelf());
}

}  // namespace
