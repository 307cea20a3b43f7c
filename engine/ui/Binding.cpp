/*
 * Ties a widget event described in JSON to an operation of a component. FromJson checks the shape
 * at once and hands the lookup of target and operation to the load context; Invoke later calls
 * what was found. The lookup writes through the binding's address, so the binding must neither
 * move nor die before it has run. The description, "target.operation", is set early: log messages
 * use it, and ToJson falls back on it when the target or operation is missing.
 */
#include "engine/ui/Binding.h"

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

namespace {
const char* kShape = "a binding {\"target\": \"/Path#Type\", \"operation\": \"Name\"[, \"argument\": value]}";

// "SetActive" with a bool on a target without "#Type" sets the object's own active
// flag (shows or hides a panel) when none of its components has such an operation.
// It runs through the object's Transform, which every object has.
const OperationInfo& ObjectSetActive() {
  // Static, because bindings keep a pointer to the operation and it has to outlive them.
  static const OperationInfo op = [] {
    OperationInfo o;
    o.name = "SetActive";
    o.arity = 1;
    o.call = [](Component& c, const nlohmann::json* arg, LoadContext* ctx) -> std::string {
      bool active = false;
      if (arg) {
        if (!ctx) return "an argument needs a load context";
        std::string err = FieldTraits<bool>::FromJson(*arg, active, *ctx);
        if (!err.empty()) return err;
      }
      c.gameObject().SetActive(active);
      return {};
    };
    return o;
  }();
  return op;
}
}  // namespace

// Returns an error text, empty when all is well. eventHasValue tells that the event brings a value
// of its own, which can stand in for a missing "argument".
std::string Binding::FromJson(const nlohmann::json& j, Binding& b, LoadContext& ctx, bool eventHasValue) {
  if (!j.is_object()) return detail::Expected(kShape, j);
  // Unknown keys are refused, so a misspelt "argument" is reported and not silently dropped.
  for (auto& [key, _] : j.items())
    if (key != "target" && key != "operation" && key != "argument")
      return "unknown binding key \"" + key + "\" (expected target, operation, argument)";
  auto target = j.find("target");
  auto operation = j.find("operation");
  if (target == j.end() || !target->is_string())
    return "a binding needs a string \"target\" (\"/Path#Type\")";
  if (operation == j.end() || !operation->is_string() || operation->get<std::string>().empty())
    return "a binding needs a string \"operation\"";
  // Cleared first so that reading into a used binding does not keep its old argument. A JSON null
  // counts as no argument.
  b.argument.reset();
  if (auto arg = j.find("argument"); arg != j.end() && !arg->is_null())
    b.argument = std::make_shared<const nlohmann::json>(*arg);
  std::string path, typeName;
  detail::SplitRef(target->get<std::string>(), path, typeName);
  std::string opName = operation->get<std::string>();
  b.description = target->get<std::string>() + "." + opName;
  Binding* out = &b;
  LoadContext* c = &ctx;
  // The strings are captured by value because they are locals of this call; the binding and the
  // context are captured as pointers and must still exist when this runs.
  return ctx.Defer([out, path, typeName, opName, eventHasValue, c](World& world) -> std::string {
    GameObject* obj = detail::ResolvePath(*c, world, path);
    if (!obj) return "binding target \"" + path + "\" names no object";
    Component* comp = nullptr;
    const OperationInfo* op = nullptr;
    if (!typeName.empty()) {
      // Checked apart from the component lookup, so that a misspelt type and an object lacking the
      // component give different messages.
      if (!TypeRegistry::Instance().Find(typeName)) return "unknown component type \"" + typeName + "\"";
      comp = detail::FindComponentForRef(*obj, typeName, [](const Component&) { return true; });
      if (!comp) return "object \"" + path + "\" has no component \"" + typeName + "\"";
      op = comp->Type() ? comp->Type()->FindOperation(opName) : nullptr;
      if (!op) return "component type \"" + typeName + "\" has no operation \"" + opName + "\"";
    } else {
      // Without a type the first component that has the operation wins, in component order.
      for (auto& candidate : obj->Components()) {
        if (!candidate->Type()) continue;
        if ((op = candidate->Type()->FindOperation(opName))) {
          comp = candidate.get();
          break;
        }
      }
      // Comes after the search, so a component's own "SetActive" takes precedence over the
      // object's.
      if (!op && opName == "SetActive") {
        if (out->argument && !out->argument->is_boolean()) return "SetActive takes true or false";
        op = &ObjectSetActive();
        comp = &obj->transform();
      }
      if (!op) return "no component of \"" + path + "\" has an operation \"" + opName + "\"";
    }
    if (op->arity == 0 && out->argument) return "operation \"" + opName + "\" takes no argument";
    // Arity 0 needs no such test for the event: its value is just not passed on, so a toggle may
    // trigger an operation without arguments.
    if (op->arity == 1 && !out->argument && !eventHasValue)
      return "operation \"" + opName + "\" takes an argument: give \"argument\"";
    // Set only once every check has passed; a failed lookup leaves both as they were.
    out->target = comp;
    out->operation = op;
    return {};
  });
}

// Problems are logged and not returned, as an event has no caller that could handle them.
void Binding::Invoke(const nlohmann::json* eventValue) const {
  if (!operation) {
    Log::Error(Str("widget binding ", description, " was never resolved"));
    return;
  }
  Component* comp = target.Get();
  if (!comp) {
    Log::Error(Str("widget binding ", description, ": the target component was destroyed"));
    return;
  }
  const nlohmann::json* arg = nullptr;
  // The written argument wins over the event's: a slider at 0.7 bound with "argument": 1 passes 1.
  // Operations of arity 0 get null.
  if (operation->arity == 1) arg = argument ? argument.get() : eventValue;
  // Argument references resolve against the live scene.
  LoadContext ctx;
  ctx.world = &comp->world();
  // References must resolve within the call, because this context is gone when Invoke returns.
  ctx.resolveImmediately = true;
  ctx.file = "widget binding";
  ctx.objectPath = comp->gameObject().Path();
  ctx.field = description;
  std::string error;
  comp->world().SafeCall(*comp, operation->name.c_str(), [&] { error = operation->call(*comp, arg, &ctx); });
  if (!error.empty()) Log::Error(Str("widget binding ", description, ": ", error));
}

// The value may live on the stack, since the operation runs before Invoke returns.
void Binding::Invoke(bool eventValue) const {
  nlohmann::json value(eventValue);
  Invoke(&value);
}

void Binding::Invoke(float eventValue) const {
  nlohmann::json value(eventValue);
  Invoke(&value);
}

// A live target is written with its present path, so renaming or moving the object is followed.
// Otherwise the description is cut at its last dot, as object names may contain dots too:
// "/Hud/Panel#Door.Open" gives "/Hud/Panel#Door" and "Open".
nlohmann::json Binding::ToJson() const {
  nlohmann::json out;
  Component* comp = target.Get();
  size_t dot = description.rfind('.');
  out["target"] = comp ? detail::PathOf(comp) : description.substr(0, dot);
  out["operation"] = operation ? operation->name : description.substr(dot == std::string::npos ? 0 : dot + 1);
  if (argument) out["argument"] = *argument;
  return out;
}

}  // namespace ash
