// The engine's component types and scene sections. Base types come before the types
// derived from them; each type's fields are listed by its own static Describe.
#include "engine/Engine.h"
#include "engine/anim/Animation.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ReverbZone.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneSections.h"
#include "engine/core/System.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/TouchInput.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LightFlicker.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace ash {

// Adds each component type under the name by which scenes and clip tracks refer to it, together
// with its direct base, so that the registry can answer both a lookup by name and a question of
// descent. Animation relies on both when it binds a track to a component. RegisterEngine is the
// way in: it registers the systems, then these types and the scene sections, and last gives
// TouchInput its way to find widgets. The registries are process-wide, so all this has to be in
// place before a World reads a scene.
void RegisterEngineTypes(TypeRegistry& t) {
  // core
  t.Add<Component, Object>("Component");
  t.Add<Behaviour, Component>("Behaviour");
  t.Add<Transform, Component>("Transform");
  // physics
  t.Add<Collider, Behaviour>("Collider");
  t.Add<BoxCollider, Collider>("BoxCollider");
  t.Add<SphereCollider, Collider>("SphereCollider");
  t.Add<CapsuleCollider, Collider>("CapsuleCollider");
  t.Add<MeshCollider, Collider>("MeshCollider");
  // As a Collider, this also matches wherever code asks for that base through IsA.
  t.Add<CharacterController, Collider>("CharacterController");
  // Hangs directly from Component, as Transform does, so a test for Behaviour does not match it.
  t.Add<Rigidbody, Component>("Rigidbody");
  // nav
  t.Add<NavMeshAgent, Behaviour>("NavMeshAgent");
  // anim
  t.Add<Animation, Behaviour>("Animation");
  t.Add<LookAtConstraint, Behaviour>("LookAtConstraint");
  // audio
  t.Add<AudioSource, Behaviour>("AudioSource");
  t.Add<AudioListener, Behaviour>("AudioListener");
  t.Add<ReverbZone, Behaviour>("ReverbZone");
  // ui
  t.Add<RectTransform, Component>("RectTransform");
  t.Add<Canvas, Behaviour>("Canvas");
  t.Add<Graphic, Behaviour>("Graphic");
  t.Add<Image, Graphic>("Image");
  t.Add<Text, Graphic>("Text");
  t.Add<Selectable, Behaviour>("Selectable");
  t.Add<Button, Selectable>("Button");
  t.Add<Toggle, Selectable>("Toggle");
  t.Add<Slider, Selectable>("Slider");
  t.Add<ToggleGroup, Behaviour>("ToggleGroup");
  // render
  t.Add<Camera, Behaviour>("Camera");
  t.Add<Light, Behaviour>("Light");
  t.Add<LightFlicker, Behaviour>("LightFlicker");
  t.Add<RendererComponent, Behaviour>("RendererComponent");
  t.Add<MeshRenderer, RendererComponent>("MeshRenderer");
  t.Add<SkinnedMeshRenderer, RendererComponent>("SkinnedMeshRenderer");
  t.Add<PostProcessVolume, Behaviour>("PostProcessVolume");

  // Scene file sections beside "objects" and "layers", each read by its service.
  SceneSections::Add("input", &TouchInput::ReadSceneSection);
  SceneSections::Add("navigation", &NavMeshSystem::ReadSceneSection);
  SceneSections::Add("render", &RenderSettings::ReadSceneSection);
}

// The guard is a plain flag without a lock, so the first call belongs on one thread, before others
// can make it too.
void RegisterEngine() {
  static bool done = false;
  if (done) return;
  // Set before the work begins, so a call made from inside one of the registrations returns at
  // once and does not add the lists twice.
  done = true;
  RegisterEngineSystems(SystemRegistry::Instance());
  RegisterEngineTypes(TypeRegistry::Instance());
  // A function is handed over so that the input code can ask which widget lies under a finger
  // without including the UI code.
  TouchInput::SetWidgetLocator(&EventSystem::LocateWidget);
}

}  // namespace ash
