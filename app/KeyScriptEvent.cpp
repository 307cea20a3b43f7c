// Script event "key": a key press as the window would report it. Only the back key
// (Escape, a phone's back button) is a press of its own; direction keys drive the key
// finger and are scripted as touches.
//   {"t": 2.0, "key": "back"}
#include <nlohmann/json.hpp>

#include "app/AppRegistry.h"
#include "app/ScriptPlayer.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"

namespace ash {

namespace {

using Json = nlohmann::json;

std::string CheckKey(const Json& e) {
  if (std::string err = ScriptPlayer::OnlyMembers(e, {"key"}); !err.empty()) return err;
  if (e["key"] != "back") return "\"key\" takes \"back\"";
  return {};
}

std::string RunKey(World& world, const Json&) {
  auto* input = world.GetSystem<TouchInput>();
  if (!input) return "this program has no touch input";
  input->PressBack();
  return {};
}

}  // namespace

void AddKeyScriptEvents() { ScriptPlayer::AddKind("key", {CheckKey, RunKey}); }

}  // namespace ash
