#pragma once
#include <functional>
#include <memory>
#include <string>

namespace ash {

class World;

// The points of a frame at which engine services run, in frame order. The whole
// order, including the game-code passes between them, is written in World::Step.
enum class FramePhase {
  Input,        // platform events: touches, pointer events to widgets
  Physics,      // fixed physics steps with trigger and collision callbacks
  Agents,       // navigation agents, after frame steps, sequences and scheduled calls
  Animation,    // clip sampling
  Constraints,  // look-at constraints, after clips
  Render,
  Audio,
};

// An engine service living in a World (physics, navigation, clips, audio, widgets,
// input, rendering). Every registered system is created with each World.
class System {
 public:
  virtual ~System() = default;
  virtual void Step(FramePhase phase, World& world) {
    (void)phase;
    (void)world;
  }
  // A new scene's objects exist and are active, before any creation hook runs.
  // Returns an error message that makes the load fail, empty on success.
  virtual std::string OnSceneLoaded(World& world) {
    (void)world;
    return {};
  }
  // The current scene's objects are about to be destroyed.
  virtual void OnSceneUnloading(World& world) { (void)world; }
};

using SystemFactory = std::function<std::unique_ptr<System>(World&)>;
// Registers a system type; order sets the calling order within a phase (lower first).
int RegisterSystem(int order, SystemFactory factory, const std::type_info& type);
int SystemSlot(const std::type_info& type);

}  // namespace ash

// In the system's .cpp: ASH_SYSTEM(PhysicsWorld, 10);
#define ASH_SYSTEM(Type, order)                                                                           \
  [[maybe_unused]] static const int kAshSystem_##Type = ::ash::RegisterSystem(                            \
      order, [](::ash::World& w) -> std::unique_ptr<::ash::System> { return std::make_unique<Type>(w); }, \
      typeid(Type))
