#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Result.h"

namespace ash {

class GameObject;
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
// input, rendering). Every listed system is created with each World (SystemRegistry).
class System {
 public:
  virtual ~System() = default;
  virtual void Step(FramePhase phase, World& world) {
    (void)phase;
    (void)world;
  }
  // A new scene was built aside (roots, not yet active) and its references and
  // sections read; the current scene is still running. A failure fails the load and
  // keeps the current scene.
  virtual Result<> PrepareScene(World& world, const std::vector<GameObject*>& roots) {
    (void)world;
    (void)roots;
    return Ok();
  }
  // The new scene has replaced the old one; its objects are active, before any
  // creation hook runs.
  virtual void OnSceneLoaded(World& world) { (void)world; }
  // The current scene's objects are about to be destroyed.
  virtual void OnSceneUnloading(World& world) { (void)world; }
};

using SystemFactory = std::unique_ptr<System> (*)(World&);

// The engine systems of every World, in frame order: each World creates them in list
// order, and calls each one's Step in the phases it is listed for, in list order.
// Filled once at start (RegisterEngineSystems); tests may append their own.
class SystemRegistry {
 public:
  struct Entry {
    std::type_index type;
    std::string name;
    std::vector<FramePhase> phases;  // empty: a service with no frame step
    std::string reason;              // why it sits where it does
    SystemFactory create;
  };

  static SystemRegistry& Instance();
  template <typename T>
  void Add(const char* name, std::initializer_list<FramePhase> phases, const char* reason) {
    Add(Entry{typeid(T), name, phases, reason,
              [](World& w) -> std::unique_ptr<System> { return std::make_unique<T>(w); }});
  }
  // A type listed twice is a bug.
  void Add(Entry entry);
  const std::vector<Entry>& Entries() const { return entries_; }
  // Index of the entry for type, -1 when none.
  int Slot(const std::type_info& type) const;
  // The first fault of a list (two entries sharing a slot, an entry's phases out of
  // frame order); empty when sound.
  static std::string Check(const std::vector<Entry>& entries);

 private:
  std::vector<Entry> entries_;
};

const char* FramePhaseName(FramePhase phase);

}  // namespace ash
