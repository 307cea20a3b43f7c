// The player: capsule controller, collider and kinematic body on layer "Player",
// the camera under a bobbing holder, the footstep source.
#include "Builders.h"
#include "ScenePart.h"

// Builds the player as one root at the plan's PlayerStart, with the camera and footstep source
// below it so that both move and turn with the body. FirstPersonController goes on last because it
// takes references from those children.
void scenegen::BuildScene1PlayerRig(SceneContext& ctx) {
  using namespace scenegen;
  const FloorPlan& plan = *ctx.plan;
  ctx.graph.SetLayer("Player", 8);

  // Shared by the controller and the CapsuleCollider, so the shape stays the same when one takes
  // over from the other. The camera and footstep offsets below are plain numbers and do not follow
  // a change here.
  constexpr float kRadius = 0.35f, kHeight = 1.8f;
  // The map's MapFloors refers to this root as "/Player", so the two names must agree.
  Node& player = ctx.graph.Root("Player").Tag("Player").Layer("Player");
  // Capsule centre just above the floor; gravity settles it in the first frames.
  const Place& start = plan.At("PlayerStart");
  // The centre starts 0.9 + 0.05 = 0.95 above the start's floor.
  player.At({start.x, start.y + kHeight / 2 + 0.05f, start.z}).Rot({0, start.yaw, 0});
  player.Add("CharacterController", {{"radius", kRadius},
                                     {"height", kHeight},
                                     {"stepOffset", 0.3f},
                                     {"slopeLimit", 45.0f},
                                     {"skinWidth", 0.02f}});
  // The capsule and the body take over from the controller when the player dies.
  player.Add("CapsuleCollider", {{"radius", kRadius}, {"height", kHeight}});
  player.Find("CapsuleCollider")->enabled = false;
  player.Find("CapsuleCollider")->enabledSet = true;
  player.Add("Rigidbody", {{"isKinematic", true}, {"useGravity", true}});

  // Measured from the capsule's centre: 0.9 + 0.65 puts the eyes 1.55 above its foot.
  Node& holder = player.Child("CameraHolder").Layer("Player").At({0, 0.65f, 0});
  holder.Add("Animation",
             {{"clips", Json::array({"assets/clips/HeadBobAnimation.json", "assets/clips/CameraIdle.json"})},
              {"defaultClip", "CameraIdle"},
              {"playAutomatically", true}});
  Node& camera = holder.Child("Camera").Tag("MainCamera").Layer("Player");
  camera.Add("Camera", {{"fieldOfView", 65.0f},
                        {"nearClipPlane", 0.05f},
                        {"farClipPlane", 80.0f},
                        {"backgroundColor", Json::array({0.02f, 0.02f, 0.03f, 1.0f})}});
  camera.Add("AudioListener");

  // Near the feet: 0.9 - 0.85 leaves 0.05 above the capsule's foot.
  Node& steps = player.Child("Footsteps").Layer("Player").At({0, -0.85f, 0});
  steps.Add("AudioSource", {{"playOnAwake", false}, {"volume", 0.8f}});

  Json wood = Json::array(), soft = Json::array();
  // Both sets are numbered from 1 to 5, not from 0.
  for (int i = 1; i <= 5; ++i) {
    wood.push_back("assets/sounds/footstep_wood_" + std::to_string(i) + ".wav");
    soft.push_back("assets/sounds/footstep_soft_" + std::to_string(i) + ".wav");
  }
  // StopMenu and joystick are literal canvas paths, so renaming those nodes means changing them
  // here too.
  player.Add("FirstPersonController", {{"speed", 5.0f},
                                       {"Sidespeed", 3.5f},
                                       {"gravity", -9.81f},
                                       {"StopMenu", "/Canvas/StopMenu"},
                                       {"Anim_Holder", holder.Ref("Animation")},
                                       {"SoundEffects", steps.Ref("AudioSource")},
                                       {"Footstep", wood},
                                       {"Footstep2", soft},
                                       {"joystick", "/Canvas/Joystick#JoystickScript"}});
}
