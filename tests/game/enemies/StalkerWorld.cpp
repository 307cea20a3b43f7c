/*
 * Builds the scene the stalker, gaze and strike tests run in, on top of the player, camera and
 * floor that HunterWorld makes. The constructor creates objects in dependency order and wires them
 * by pointer: player parts, screen controls, hunters, stalker, health, and last the optional gaze.
 * Nothing is stepped here, so a test can still change the stored level or her position before its
 * first frame. The two placement helpers then pose the player and the stalker between frames.
 */
#include "tests/game/enemies/StalkerWorld.h"

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "game/player/JoystickScript.h"

using namespace ash;

namespace hunters_test {

namespace {
constexpr int kStalkerLayer = 10;

// The sample count is seconds times 8000, so 0.5 s gives 4000 samples, all at the same low level.
// The sound only has to exist and last; its content is not heard by any check.
AudioClipPtr Tone(const std::string& name, float seconds) {
  return AudioClip::FromSamples(std::vector<float>(size_t(seconds * 8000), 0.1f), 8000, 1, name);
}

// Both keys hold the same position, so the clip runs and loops for its one second without adding
// any motion of its own to the view.
AnimationClipPtr StillClip(const std::string& name) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->wrap = WrapMode::Loop;
  clip->AddPositionTrack("Camera", {{0.0f, Vec3{0, 0, 0}}, {1.0f, Vec3{0, 0, 0}}});
  return clip;
}

// With sizeDelta zero the rectangle is exactly the part of the canvas between the two anchors. The
// touchpad's 0.5 to 1 across 1280 covers x from 640 to 1280, which is why the tests put their
// finger at x 900.
GameObject* Widget(World& world, const std::string& name, GameObject* canvas, Vec2 min, Vec2 max) {
  GameObject* o = world.CreateObject(name, canvas);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = min;
  rt->anchorMax = max;
  rt->sizeDelta = {0, 0};
  return o;
}
}  // namespace

StalkerWorld::StalkerWorld(int difficulty, bool withGaze) : HunterWorld(difficulty) {
  world.SetLayerName(kStalkerLayer, "Stalker");
  world.Find("Floor")->SetTag("House");  // she lands only on the house's floor
  stalkerMask = world.GetMask({"Stalker"});
  // The same size as the canvas's reference resolution below, so touch positions and canvas units
  // match one to one.
  world.GetSystem<Screen>()->SetSize(1280, 720);

  // The player: the hunters' controller plus the parts the death hands to physics.
  capsule = player->AddComponent<CapsuleCollider>();
  capsule->radius = 0.3f;
  capsule->height = 1.8f;
  capsule->center = {0, 0.9f, 0};
  // Off while the controller carries the player; the crawl trigger test switches it on to have two
  // colliders enter at once.
  capsule->SetEnabled(false);
  body = player->AddComponent<Rigidbody>();
  body->isKinematic = true;
  GameObject* cam = &camera->gameObject();
  // SpotWorld takes this tag away and gives it to a camera of its own, to shift the plane that
  // teleport spots are tested against.
  cam->SetTag("MainCamera");
  mainCamera = cam->AddComponent<Camera>();

  GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<Canvas>()->referenceResolution = {1280, 720};
  GameObject* touchpadObject = Widget(world, "Touchpad", canvas, {0.5f, 0}, {1, 1});
  touchpadObject->AddComponent<Image>();
  GameObject* joystickObject = Widget(world, "Joystick", canvas, {0, 0}, {0.3f, 0.5f});
  auto* joystick = joystickObject->AddComponent<JoystickScript>();
  joystick->SetEnabled(false);  // input only through InputDirection
  GameObject* stopMenu = world.CreateObject("StopMenu", canvas);
  stopMenu->SetActive(false);
  // Health gets this list below and StrikeWorld passes it to the killing strike, which must switch
  // both objects off.
  ui = {joystickObject, touchpadObject};

  auto* holderAnim = player->AddComponent<Animation>();
  holderAnim->playAutomatically = false;
  holderAnim->AddClip(StillClip("HeadBobAnimation"));
  holderAnim->AddClip(StillClip("CameraIdle"));
  auto* steps = player->AddComponent<AudioSource>();
  steps->playOnAwake = false;
  fpc = player->AddComponent<FirstPersonController>();
  fpc->StopMenu = stopMenu;
  fpc->Anim_Holder = holderAnim;
  fpc->SoundEffects = steps;
  fpc->joystick = joystick;
  for (int i = 0; i < 5; ++i) {
    fpc->Footstep.push_back(Tone("house", 0.5f));
    fpc->Footstep2.push_back(Tone("other", 0.5f));
  }
  touchpad = touchpadObject->AddComponent<TouchpadScript>();
  touchpad->touchpadBase = touchpadObject->GetComponent<RectTransform>();
  touchpad->playerCamera = mainCamera;
  touchpad->fpsController = fpc;

  // Both hunters start about 14 m from the player. StrikeTest sends the player to the second
  // position to enter the old woman's volume, so moving her means changing those tests too.
  mom = AddMom({10, 0, 10});
  vorna = AddVorna({-10, 0, 10});

  // Her body on her own layer, pivot at the player's transform height, feet on the floor.
  stalker = world.CreateObject("Ilvane");
  stalker->SetLayer(kStalkerLayer);
  stalker->transform().SetPosition(home);
  auto* shape = stalker->AddComponent<BoxCollider>();
  shape->size = {0.5f, 1.7f, 0.4f};
  // Half the height, so the box runs from the pivot up to 1.7 m. The sight tests aim at 0.6 m,
  // inside it.
  shape->center = {0, 0.85f, 0};
  ilvane = stalker->AddComponent<IlvaneAI>();
  ilvane->player = &player->transform();
  ilvane->Cam = touchpad;
  ilvane->cameraTransform = camera;
  // Her own layer alone: once Default is added, the floor itself rejects every spot, as the tests
  // for a failed teleport rely on.
  ilvane->collisionMask = stalkerMask;
  ilvane->CameraShakeAnim = holderAnim;

  controllerObject = world.CreateObject("GameController");
  pause = controllerObject->AddComponent<GameController>();
  GameObject* slider = Widget(world, "Sensitivity", canvas, {0, 0}, {0.1f, 0.1f});
  pause->SensivitySlider = slider->AddComponent<Slider>();
  GameObject* bloodObject = Widget(world, "Blood", canvas, {0, 0}, {1, 1});
  blood = bloodObject->AddComponent<Image>();
  // Alpha zero: the blood starts fully transparent.
  blood->color = {0.6f, 0, 0, 0};
  gameOverText = Widget(world, "GameOver", canvas, {0.3f, 0.4f}, {0.7f, 0.6f});
  gameOverText->SetActive(false);
  health = controllerObject->AddComponent<Health>();
  health->BloodScreen = blood;
  health->maxHealth = 100;
  health->gameController = pause;
  health->Ilvane = ilvane;
  health->Mom = mom.ai;
  health->Vorna = vorna.ai;
  for (GameObject* o : ui) health->UI.emplace_back(o);
  health->GameOverText = gameOverText;
  health->Player = player;
  // She and Health point at each other, so this half of the link has to wait until Health exists.
  ilvane->HealthCs = health;

  if (withGaze) {
    eye = cam->AddComponent<PlayerEye>();
    eye->Ilvane = ilvane;
    eye->viewAngle = 60;
    eye->ObstacleMask = obstacleMask;
    eye->myTransform = camera;
    eye->target = &stalker->transform();
    eye->GameController = health;
    soundSee = world.CreateObject("SoundSee", cam);
    soundSee->SetActive(false);
    soundSee2 = world.CreateObject("SoundSee2", cam);
    soundSee2->SetActive(false);
    soundLooking = world.CreateObject("SoundLooking", cam);
    loop = soundLooking->AddComponent<AudioSource>();
    loop->playOnAwake = false;
    // Longer than the 1.5 s fade below, so the sound does not run out during a fade begun soon
    // after it starts.
    loop->clip = Tone("looking", 5.0f);
    auto* fade = soundLooking->AddComponent<Animation>();
    fade->playAutomatically = false;
    auto down = std::make_shared<AnimationClip>();
    down->name = "FadeDown";
    down->wrap = WrapMode::Once;
    down->AddFloatTrack("", "AudioSource.volume", {{0.0f, 1.0f}, {1.5f, 0.0f}});
    fade->AddClip(down);
    eye->SoundSee = soundSee;
    eye->SoundSee2 = soundSee2;
    eye->SoundLooking = soundLooking;
  }
  PlacePlayer({0, 0, 0});
}

// The base moves the feet, then the heading is set and the camera's local turn cleared. Without
// that last step a turn left by the stalker's pull would stay on top of the new yaw.
void StalkerWorld::PlacePlayer(Vec3 feet, float yaw) {
  HunterWorld::PlacePlayer(feet);
  player->transform().SetRotation(Quat::FromEuler(0, yaw, 0));
  camera->SetLocalRotation(Quat::Identity());
}

void StalkerWorld::PutStalkerAhead(float metres) {
  Vec3 p = camera->position() + camera->forward() * metres;
  // Only the height is replaced, so a tilted camera brings her closer: looking 60 degrees down, 4
  // metres ahead leaves her 2 metres away across the floor.
  p.y = player->transform().position().y;
  stalker->transform().SetPosition(p);
}

}  // namespace hunters_test
