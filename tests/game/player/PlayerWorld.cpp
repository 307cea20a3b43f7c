/*
 * Builds in code the world the player tests share, so they need no scene file. The constructor
 * sets up the floor, then the canvas with the joystick, then the player with its collider, body,
 * camera and sound source, and adds the FirstPersonController last, once the objects its fields
 * point to exist. It steps no frame: a test runs Frames or Settle itself, and can change fields
 * before that.
 */
#include "tests/game/player/PlayerWorld.h"

#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Screen.h"

namespace ash::test {

AudioClipPtr SilentClip(const std::string& name, float seconds) {
  // Length in samples is seconds times rate on one channel, so a 1 s clip holds 8000 zeros.
  const int rate = 8000;
  return AudioClip::FromSamples(std::vector<float>(size_t(seconds * rate), 0.0f), rate, 1, name);
}

GameObject* PlayerWorld::Floor(const std::string& name, const std::string& tag, Vec3 centre, Vec3 size) {
  GameObject* o = world.CreateObject(name);
  o->SetTag(tag);
  o->transform().SetPosition(centre);
  o->AddComponent<BoxCollider>()->size = size;
  return o;
}

GameObject* PlayerWorld::MakeJoystick(Vec2 centre, float baseSize) {
  GameObject* widget = world.CreateObject("Joystick", canvasObject);
  auto* rt = widget->AddComponent<RectTransform>();
  // Both anchors sit in the canvas's lower left corner, so anchoredPosition counts from there and
  // equals screen pixels at scale 1.
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = centre;
  rt->sizeDelta = {baseSize, baseSize};
  GameObject* base = world.CreateObject("Base", widget);
  base->AddComponent<RectTransform>()->sizeDelta = {baseSize, baseSize};
  base->AddComponent<Image>();
  GameObject* knob = world.CreateObject("Knob", base);
  knob->AddComponent<RectTransform>()->sizeDelta = {baseSize * 0.4f, baseSize * 0.4f};
  knob->AddComponent<Image>();
  return widget;
}

PlayerWorld::PlayerWorld(std::string floorTag) {
  world.GetSystem<Screen>()->SetSize(1280, 720);
  world.SetLayerName(8, "Player");
  // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
  floor = Floor("Floor", floorTag, {0, -0.5f, 0}, {200, 1, 200});

  canvasObject = world.CreateObject("Canvas");
  canvasObject->AddComponent<Canvas>()->referenceResolution = {1280, 720};
  joystickObject = MakeJoystick({200, 200}, 200);
  joystick = joystickObject->AddComponent<JoystickScript>();
  stopMenu = world.CreateObject("StopMenu", canvasObject);
  stopMenu->SetActive(false);

  player = world.CreateObject("Player");
  player->SetTag("Player");
  player->SetLayer(8);
  // Half the 1.8 height is 0.9, so the feet start 0.05 above the floor and Settle lets them land.
  player->transform().SetPosition({0, 0.95f, 0});
  controller = player->AddComponent<CharacterController>();
  controller->radius = 0.35f;
  controller->height = 1.8f;
  auto* capsule = player->AddComponent<CapsuleCollider>();
  capsule->radius = 0.35f;
  capsule->height = 1.8f;
  auto* body = player->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;

  holder = world.CreateObject("CameraHolder", player);
  holder->transform().SetLocalPosition({0, 0.65f, 0});
  anim = holder->AddComponent<Animation>();
  for (const char* clip : {"assets/clips/HeadBobAnimation.json", "assets/clips/CameraIdle.json"}) {
    auto c = AnimationClip::Load(world, clip);
    // A clip that fails to load marks the test as failed but is not added, and the constructor
    // carries on.
    EXPECT_TRUE(c) << c.error();
    if (c) anim->AddClip(*c);
  }
  cameraObject = world.CreateObject("Camera", holder);
  cameraObject->AddComponent<Camera>();
  GameObject* stepsObject = world.CreateObject("Footsteps", player);
  steps = stepsObject->AddComponent<AudioSource>();
  steps->playOnAwake = false;

  fpc = player->AddComponent<FirstPersonController>();
  fpc->StopMenu = stopMenu;
  fpc->Anim_Holder = anim;
  fpc->SoundEffects = steps;
  fpc->joystick = joystick;
  for (int i = 0; i < 5; ++i) {
    fpc->Footstep.push_back(SilentClip("house" + std::to_string(i), 1.0f));
    fpc->Footstep2.push_back(SilentClip("other" + std::to_string(i), 1.0f));
  }
  world.prefs().SetFloat("Sen", 50);
}

// Yaw goes on the player and pitch on the camera alone, so looking up or down does not tilt the
// body.
void PlayerWorld::Look(float yaw, float pitch) {
  player->transform().SetLocalRotation(Quat::FromEuler(0, yaw, 0));
  cameraObject->transform().SetLocalRotation(Quat::FromEuler(pitch, 0, 0));
}

}  // namespace ash::test
