/*
 * Turns JSON values into numbers, masks and object references, and turns references back into
 * text. Readers return an error string, empty on success. References are split into path and type,
 * then looked up among object roots. Because a scene may point to objects created later,
 * LoadContext::Defer either queues the lookup or runs it at once.
 */
#include "engine/core/FieldTraits.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

// In queued mode the current objectPath and field are copied into the entry, since both may have
// moved on by the time it resolves. The empty return then means only "queued": a bad path shows up
// when the resolver runs.
std::string LoadContext::Defer(Resolver resolve) {
  if (resolveImmediately) {
    if (!world) return "no world to resolve the reference in";
    return resolve(*world);
  }
  pending.push_back({objectPath, field, std::move(resolve)});
  return {};
}

namespace {
// Object paths and field names come from the file: a message keeps their start.
std::string Clipped(const std::string& s) {
  constexpr size_t kMax = 120;
  return s.size() <= kMax ? s : s.substr(0, kMax) + "... (" + std::to_string(s.size()) + " characters)";
}
}  // namespace

std::string LoadContext::Describe(const std::string& message) const {
  std::string out = file.empty() ? std::string("(scene)") : Clipped(file);
  if (!objectPath.empty()) out += ": " + Clipped(objectPath);
  if (!field.empty()) out += ": " + Clipped(field);
  return out + ": " + message;
}

namespace detail {

std::string JsonTypeName(const nlohmann::json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a boolean";
  // Must come before is_number, which is also true for integers.
  if (j.is_number_integer()) return "an integer";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_array()) return "an array";
  return "an object";
}

std::string Expected(const char* what, const nlohmann::json& j) {
  return std::string("expected ") + what + ", got " + JsonTypeName(j);
}

std::string ReadFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return Expected("a number", j);
  double d = j.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is rejected as well.
  if (!(std::fabs(d) <= kMaxNumber)) return "a number beyond +-1e6 is out of range";
  out = float(d);
  return {};
}

std::string ReadFloats(const nlohmann::json& j, float* out, size_t n, const char* what) {
  if (!j.is_array() || j.size() != n) return Expected(what, j);
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return Expected(what, j);
    if (std::string err = ReadFloat(j[i], out[i]); !err.empty()) return err;
  }
  return {};
}

// For "/A/B/C" the head is "A" and rest goes "B/C", "C", then empty, stepping down one child each
// time. Roots may share a name: if the walk fails under one, the next match is tried.
static GameObject* FindInRoots(const std::vector<GameObject*>& roots, std::string_view path) {
  if (path.empty() || path[0] != '/') return nullptr;
  path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (GameObject* root : roots) {
    if (root->name() != head) continue;
    GameObject* obj = root;
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    while (obj && !rest.empty()) {
      size_t s = rest.find('/');
      obj = obj->FindChild(rest.substr(0, s));
      rest = s == std::string_view::npos ? std::string_view() : rest.substr(s + 1);
    }
    if (obj) return obj;
  }
  return nullptr;
}

// Roots being loaded win over live ones, so a scene's references prefer its own objects to live
// ones with the same path.
GameObject* ResolvePath(LoadContext& ctx, World& world, const std::string& path) {
  if (ctx.roots)
    if (GameObject* o = FindInRoots(*ctx.roots, path)) return o;
  return FindInRoots(world.Roots(), path);
}

void SplitRef(const std::string& text, std::string& path, std::string& type) {
  size_t hash = text.find('#');
  path = text.substr(0, hash);
  type = hash == std::string::npos ? std::string() : text.substr(hash + 1);
}

Component* FindComponentForRef(GameObject& obj, const std::string& typeName,
                               bool (*accepts)(const Component&)) {
  const TypeInfo* wanted = typeName.empty() ? nullptr : TypeRegistry::Instance().Find(typeName);
  // An unknown type name gives null rather than falling back to the first accepted component.
  if (!typeName.empty() && !wanted) return nullptr;
  for (auto& c : obj.Components()) {
    if (!accepts(*c)) continue;
    if (wanted && !(c->Type() && c->Type()->IsA(*wanted))) continue;
    return c.get();
  }
  return nullptr;
}

std::string PathOf(const Object* target) {
  if (auto* go = dynamic_cast<const GameObject*>(target)) return go->Path();
  if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject().Path() + "#" + c->TypeName();
  return {};
}

}  // namespace detail

// The mask is built in a local, so one unknown name leaves v unchanged. Layers 0 and 2 give 1 | 4
// = 5.
std::string FieldTraits<LayerMask>::FromJson(const nlohmann::json& j, LayerMask& v, LoadContext& ctx) {
  if (j.is_number_integer()) {
    v.value = j.get<uint32_t>();
    return {};
  }
  if (!j.is_array()) return detail::Expected("a layer bit mask or a list of layer names", j);
  LayerMask m;
  for (auto& e : j) {
    if (!e.is_string()) return detail::Expected("a layer name", e);
    int layer = ctx.world ? ctx.world->NameToLayer(e.get<std::string>()) : -1;
    if (layer < 0) return "unknown layer \"" + e.get<std::string>() + "\"";
    m.value |= 1u << layer;
  }
  v = m;
  return {};
}

}  // namespace ash
