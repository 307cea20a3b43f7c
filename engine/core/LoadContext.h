#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ash {

class World;
class GameObject;

// State of one scene load (or of one runner "set"): where we are, for error
// messages, and the reference fields waiting for every object to exist.
struct LoadContext {
  World* world = nullptr;
  std::string file;        // "scenes/Scene1.json"
  std::string objectPath;  // "/Player/Camera"
  std::string field;       // "FirstPersonController.speed"
  // Resolves a path once all objects exist; returns an error message, empty on success.
  using Resolver = std::function<std::string(World&)>;
  struct Pending {
    std::string objectPath, field;
    Resolver resolve;
  };
  std::vector<Pending> pending;
  // When set, references resolve at once instead of waiting (runner "set").
  bool resolveImmediately = false;
  // Objects being loaded; paths resolve against these (and the live scene otherwise).
  std::vector<GameObject*>* roots = nullptr;

  // Either queues the resolver or runs it now; returns an error message.
  std::string Defer(Resolver resolve);
  // "scenes/Scene1.json: /Player: FirstPersonController.speed: message"
  std::string Describe(const std::string& message) const;
};

}  // namespace ash
