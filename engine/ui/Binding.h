#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Ref.h"

namespace ash {

class Component;
struct LoadContext;
struct OperationInfo;

// An operation of a scene component that a widget event runs, set in the scene:
//   {"target": "/GameController#GameController", "operation": "Stop"}
//   {"target": "/Menu/Options#CodePlatta", "operation": "SetCodeIndex", "argument": 2}
// Without "#Type" the first component of the object that has the operation is used;
// {"target": "/Canvas/Pause", "operation": "SetActive", "argument": true} shows an object.
// Target and operation are checked when the scene loads.
struct Binding {
  Ref<Component> target;
  const OperationInfo* operation = nullptr;
  std::shared_ptr<const nlohmann::json> argument;  // fixed argument; null: none
  std::string description;                         // "/GameController#GameController.Stop", for messages

  // Runs the operation with the fixed argument, else with eventValue when the
  // operation takes one (null for events without a value). Failures are logged.
  void Invoke(const nlohmann::json* eventValue) const;
  void Invoke() const { Invoke(nullptr); }
  void Invoke(bool eventValue) const;
  void Invoke(float eventValue) const;

  // Reads one binding; eventHasValue says whether the event passes a value that can
  // fill an operation's argument. Resolution waits for the scene's objects.
  static std::string FromJson(const nlohmann::json& j, Binding& b, LoadContext& ctx, bool eventHasValue);
  nlohmann::json ToJson() const;
};

}  // namespace ash
