// The frame order of the engine systems. World::Step runs the phases in this order,
// with the game-code passes between them (see World.cpp); within a phase the systems
// run in the order listed here. A system with no phase is a per-world service that
// others read. Every system is created in list order and told of scene loads in it.
#include "engine/Engine.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/System.h"
#include "engine/input/Cursor.h"
#include "engine/input/TouchInput.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

namespace ash {

void RegisterEngineSystems(SystemRegistry& s) {
  using P = FramePhase;
  //   World::Step: creation hooks that became due
  s.Add<Screen>("Screen", {}, "the screen size that widgets lay out for; set by the window or the runner");
  s.Add<Cursor>("Cursor", {}, "the desktop cursor's lock state, applied by the window");
  s.Add<TouchInput>("TouchInput", {P::Input},
                    "this frame's fingers from platform events, before anything reads them");
  s.Add<EventSystem>("EventSystem", {P::Input},
                     "pointer events to widgets from the fingers TouchInput just made");
  s.Add<PhysicsWorld>("PhysicsWorld", {P::Physics}, "fixed steps with their trigger and collision callbacks");
  //   World::Step: creation hooks that became due, frame steps, due sequence steps, scheduled calls
  s.Add<NavMeshSystem>("NavMeshSystem", {P::Agents},
                       "agents follow the destinations game code set this frame");
  s.Add<AnimationSystem>(
      "AnimationSystem", {P::Animation, P::Constraints},
      "clips pose the objects after game code and agents moved them; look-at constraints last");
  //   World::Step: deferred destroys, then a pending scene load
  s.Add<Renderer>("Renderer", {P::Render}, "draws the frame as it finally stands");
  s.Add<AudioSystem>("AudioSystem", {P::Audio}, "places and mixes sounds from the listener's final pose");
}

}  // namespace ash
