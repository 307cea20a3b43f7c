// The script events of the engine core: "call" an operation, "set" a member, write a
// "pref". Widget and touch events live beside the input and widget services.
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppRegistry.h"
#include "app/MemberPath.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/JsonText.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

namespace ash {

namespace {

using Json = nlohmann::json;

// Fills path from the text under key and returns the error, empty when fine. The key must be in
// the event, since a const json object may not be indexed by a missing key.
std::string PathOf(const Json& e, const char* key, MemberPath& path) {
  if (!e[key].is_string()) return std::string("\"") + key + "\" takes a path string";
  return MemberPath::Parse(e[key].get<std::string>(), path);
}

// ---- call: {"t":1,"call":"/GameController#GameController.Stop"} (an argument in "value")
std::string CheckCall(const Json& e) {
  // The tests here use the type registry, not a scene, so a misspelt type or operation is reported
  // without a world. Whether the object exists is left to RunCall.
  MemberPath p;
  if (std::string err = PathOf(e, "call", p); !err.empty()) return err;
  if (std::string err = ScriptPlayer::OnlyMembers(e, {"call", "value"}); !err.empty()) return err;
  // Parse also accepts /Object.member, which leaves type null; that form is refused before type is
  // used below.
  if (p.component.empty()) return "\"call\" names an operation: /Object#Component.Operation";
  const OperationInfo* op = p.type->FindOperation(p.member);
  if (!op) return p.component + " has no operation " + JsonText::Quote(p.member);
  // The arity must agree with the presence of "value", so that RunCall passes a null argument just
  // when the operation takes none.
  if (op->arity == 1 && !e.contains("value")) return p.member + " takes an argument: add \"value\"";
  if (op->arity == 0 && e.contains("value")) return p.member + " takes no argument";
  return {};
}

// Expects an event that CheckCall accepted: the parse error is dropped and op is used without a
// null test.
std::string RunCall(World& world, const Json& e) {
  MemberPath p;
  PathOf(e, "call", p);
  Component* c = p.FindComponent(world);
  // Tells two failures apart: for /Door#Lock.Open the text is "/Door has no Lock" when the object
  // is there and "/Door names no object" when it is not.
  if (!c) return p.object + (p.FindObject(world) ? " has no " + p.component : " names no object");
  const OperationInfo* op = p.type->FindOperation(p.member);
  LoadContext ctx;
  ctx.world = &world;
  ctx.file = "script";
  ctx.objectPath = p.object;
  ctx.field = p.component + "." + p.member;
  ctx.resolveImmediately = true;
  const Json* arg = e.contains("value") ? &e["value"] : nullptr;
  // Filled from inside the lambda. If the operation raises, the assignment never happens, the text
  // stays empty and the event counts as done.
  std::string argError;
  // Game code may raise (a missing reference): that is logged like any engine call.
  world.SafeCall(*c, op->name.c_str(), [&] { argError = op->call(*c, arg, &ctx); });
  return argError.empty() ? std::string() : "argument of " + p.member + ": " + argError;
}

// ---- set: {"t":1,"set":"/Player#FirstPersonController.speed","value":3}; also
// "/Obj.active", "/Obj.position", "/Obj.rotation" (Euler degrees) and "#Type.enabled".
std::string CheckSet(const Json& e) {
  MemberPath p;
  if (std::string err = PathOf(e, "set", p); !err.empty()) return err;
  if (std::string err = ScriptPlayer::OnlyMembers(e, {"set", "value"}); !err.empty()) return err;
  if (!e.contains("value")) return "\"set\" needs a \"value\"";
  // Without a component, only the three members RunSet handles may pass. With one, the member is a
  // registered field, or "enabled" on a Behaviour, which is set through SetEnabled.
  if (p.component.empty()) {
    if (p.member != "active" && p.member != "position" && p.member != "rotation")
      return "an object's settable members are active, position and rotation";
  } else if (!p.type->FindField(p.member) &&
             !(p.member == "enabled" && MemberPath::IsBehaviourType(*p.type))) {
    return p.component + " has no field " + JsonText::Quote(p.member);
  }
  return {};
}

std::string RunSet(World& world, const Json& e) {
  MemberPath p;
  PathOf(e, "set", p);
  const Json& value = e["value"];
  LoadContext ctx;
  ctx.world = &world;
  ctx.file = "script";
  ctx.objectPath = p.object;
  ctx.field = p.member;
  ctx.resolveImmediately = true;
  if (p.component.empty()) {
    GameObject* obj = p.FindObject(world);
    if (!obj) return p.object + " names no object";
    if (p.member == "active") {
      if (!value.is_boolean()) return "active takes true or false";
      obj->SetActive(value.get<bool>());
      return {};
    }
    // Only position and rotation get this far. The value is converted before the transform is
    // touched, so a bad one changes nothing.
    Vec3 v;
    if (std::string err = FieldTraits<Vec3>::FromJson(value, v, ctx); !err.empty())
      return p.member + ": " + err;
    if (p.member == "position")
      obj->transform().SetPosition(v);
    else
      obj->transform().SetEulerAngles(v);
    return {};
  }
  Component* c = p.FindComponent(world);
  if (!c) return p.object + (p.FindObject(world) ? " has no " + p.component : " names no object");
  const FieldInfo* f = p.type->FindField(p.member);
  // No registered field means "enabled" on a Behaviour, the one other case CheckSet lets through,
  // and that makes the static_cast below valid. A type that registers a field of that name takes
  // the field path instead.
  if (!f) {
    if (!value.is_boolean()) return "enabled takes true or false";
    static_cast<Behaviour*>(c)->SetEnabled(value.get<bool>());
    return {};
  }
  if (std::string err = f->fromJson(*c, value, ctx); !err.empty()) return p.member + ": " + err;
  // An optional step of the field, run only once fromJson has succeeded.
  if (f->bindName) f->bindName(*c);
  return {};
}

// ---- pref: {"t":1,"pref":"Difficulty","int":3} or {"t":1,"pref":"Sen","float":40}
std::string CheckPref(const Json& e) {
  if (!e["pref"].is_string() || e["pref"].get<std::string>().empty()) return "\"pref\" takes a key string";
  if (std::string err = ScriptPlayer::OnlyMembers(e, {"pref", "int", "float"}); !err.empty()) return err;
  bool hasInt = e.contains("int"), hasFloat = e.contains("float");
  // Equal flags mean both or neither, so one comparison refuses both mistakes.
  if (hasInt == hasFloat) return "a pref event has exactly one of \"int\" and \"float\"";
  if (hasInt) {
    // Only whole numbers pass, so 3.0 is refused. Without the unsigned test, 18446744073709551615
    // would read as -1 and pass both limits.
    const Json& v = e["int"];
    // Beyond INT64_MAX a number is unsigned, and reading it as signed would wrap it.
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT32_MAX)) ||
        v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
      return "\"int\" takes a 32-bit integer";
  } else if (float f; !detail::ReadFloat(e["float"], f).empty()) {
    return "\"float\" takes a number within +-1e6";
  }
  return {};
}

// CheckPref has made sure that exactly one of the two members is there, so no "int" means "float",
// and that the integer fits an int.
std::string RunPref(World& world, const Json& e) {
  const std::string key = e["pref"].get<std::string>();
  if (e.contains("int"))
    world.prefs().SetInt(key, e["int"].get<int>());
  else
    world.prefs().SetFloat(key, e["float"].get<float>());
  return {};
}

}  // namespace

// The name of a kind is also the member its functions read from the event, so the two must stay
// the same.
void AddCoreScriptEvents() {
  ScriptPlayer::AddKind("call", {CheckCall, RunCall});
  ScriptPlayer::AddKind("set", {CheckSet, RunSet});
  ScriptPlayer::AddKind("pref", {CheckPref, RunPref});
}

}  // namespace ash
