#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace ash::test {

// What the engine called, in order, across every Spy.
struct Journal {
  static std::vector<std::string>& Lines();
  static void Add(std::string line) { Lines().push_back(std::move(line)); }
  static void Clear() { Lines().clear(); }
  // Lines that start with prefix ("Update", "Tick A").
  static size_t Count(const std::string& prefix);
};

// A behaviour that journals its hooks ("Start A", "Update A", "OnDestroy A") and runs
// an optional test hook in its frame step.
class Spy : public Behaviour {
 public:
  static void Describe(TypeBuilder<Spy>& t);
  std::string label;
  float speed = 1;
  int count = 0;
  Ref<GameObject> target;
  std::vector<Ref<Spy>> others;
  std::function<void(Spy&)> onUpdate;

  void Start() override { Journal::Add("Start " + label); }
  void Update() override {
    Journal::Add("Update " + label);
    if (onUpdate) onUpdate(*this);
  }
  void OnEnable() override { Journal::Add("OnEnable " + label); }
  void OnDisable() override { Journal::Add("OnDisable " + label); }
  void OnDestroy() override { Journal::Add("OnDestroy " + label); }
  void Tick() { Journal::Add("Tick " + label); }
  void UseTarget() { Journal::Add("UseTarget " + target->name()); }
  Sequence Pulse();  // journals "Pulse <label>" every 0.5 s
};

// Counts its frame steps; "speed" is settable from a scene.
struct Counter : Behaviour {
  static void Describe(TypeBuilder<Counter>& t);
  int updates = 0;
  float speed = 1;
  void Update() override { ++updates; }
};

// Journals every phase it is stepped in while enabled, so a test can see the whole
// frame order. Listed last, in every phase.
class PhaseJournal : public System {
 public:
  explicit PhaseJournal(World&) {}
  static inline bool enabled = false;
  void Step(FramePhase phase, World&) override {
    if (enabled) Journal::Add(std::string("phase ") + FramePhaseName(phase));
  }
};

// Refuses every scene with a root named "Refused", as a system that finds a new scene
// unfit for it would.
class RefusingSystem : public System {
 public:
  explicit RefusingSystem(World&) {}
  Result<> PrepareScene(World&, const std::vector<GameObject*>& roots) override {
    for (GameObject* root : roots)
      if (root->name() == "Refused") return Fail("RefusingSystem refuses the object \"Refused\"");
    return Ok();
  }
};

// A world with the scene loaded from JSON text; fails the test on a load error.
std::unique_ptr<World> MakeWorld(const std::string& sceneJson);
// A one-object scene whose object "/A" carries a Spy labelled "A".
std::unique_ptr<World> MakeSpyWorld();
Spy& SpyOn(World& world, const std::string& path);
void StepFrames(World& world, int frames, float dt);

}  // namespace ash::test
