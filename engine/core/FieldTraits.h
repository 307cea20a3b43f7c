/*
 * Maps each field type to its JSON form at compile time, through one FieldTraits specialisation
 * per type or family of types. FromJson checks the JSON kind and returns an error text, empty on
 * success; ToJson writes a form that FromJson accepts. Plain values are stored at once, while
 * non-null references go through LoadContext::Defer and may be filled in later. Lists delegate to
 * their element's traits, so they nest and can hold references. kHasName tells whether a type has
 * BindName, which passes the field's name down to its references.
 */
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/LayerMask.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace ash {

class GameObject;
class Transform;
class Component;

// How a field type reads from and writes to scene JSON. Specialise for new types:
//   static const char* Name(); static std::string FromJson(const Json&, T&, LoadContext&);
//   static Json ToJson(const T&); static constexpr bool kHasName = false;
template <typename T, typename Enable = void>
struct FieldTraits;

namespace detail {
// Numbers from files and scripts are finite and within this magnitude; beyond it
// (1e39 is infinity as a float) they would poison positions, physics and the bake.
constexpr double kMaxNumber = 1e6;
// Reads a number within +-kMaxNumber; returns the error, empty when fine.
std::string ReadFloat(const nlohmann::json& j, float& out);
std::string JsonTypeName(const nlohmann::json& j);
std::string Expected(const char* what, const nlohmann::json& j);
// Finds an object by "/A/B" path among the loading roots or the live scene.
GameObject* ResolvePath(LoadContext& ctx, World& world, const std::string& path);
// Splits "/A/B#Type" into path and type name.
void SplitRef(const std::string& text, std::string& path, std::string& type);
// Component on the object matching the type (by registered name when given).
Component* FindComponentForRef(GameObject& obj, const std::string& typeName,
                               bool (*accepts)(const Component&));
// A GameObject gives "/A/B" and a component "/A/B#Type"; null or another kind of Object gives an
// empty string.
std::string PathOf(const Object* target);
}  // namespace detail

// Strict: 0 and 1 are refused, only true and false pass.
template <>
struct FieldTraits<bool> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "bool"; }
  static std::string FromJson(const nlohmann::json& j, bool& v, LoadContext&) {
    if (!j.is_boolean()) return detail::Expected("a boolean", j);
    v = j.get<bool>();
    return {};
  }
  static nlohmann::json ToJson(const bool& v) { return v; }
};

// bool is an integral type too, so the condition leaves it to its own specialisation. A number
// written with a fraction, even 2.0, is not an integer here and is refused.
template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "integer"; }
  static std::string FromJson(const nlohmann::json& j, T& v, LoadContext&) {
    if (!j.is_number_integer()) return detail::Expected("an integer", j);
    v = j.get<T>();
    return {};
  }
  static nlohmann::json ToJson(const T& v) { return v; }
};

// Reads through a float whatever T is, so a double field also gets float precision and the +-1e6
// limit: 0.1 arrives as about 0.100000001.
template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "number"; }
  static std::string FromJson(const nlohmann::json& j, T& v, LoadContext&) {
    float f;
    if (std::string err = detail::ReadFloat(j, f); !err.empty()) return err;
    v = f;
    return {};
  }
  static nlohmann::json ToJson(const T& v) { return v; }
};

// Enums are stored as their integer value.
template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "enum"; }
  static std::string FromJson(const nlohmann::json& j, T& v, LoadContext&) {
    if (!j.is_number_integer()) return detail::Expected("an integer (enum value)", j);
    // Goes through int both here and in ToJson, whatever the enum's underlying type.
    v = static_cast<T>(j.get<int>());
    return {};
  }
  static nlohmann::json ToJson(const T& v) { return static_cast<int>(v); }
};

template <>
struct FieldTraits<std::string> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "string"; }
  static std::string FromJson(const nlohmann::json& j, std::string& v, LoadContext&) {
    if (!j.is_string()) return detail::Expected("a string", j);
    v = j.get<std::string>();
    return {};
  }
  static nlohmann::json ToJson(const std::string& v) { return v; }
};

namespace detail {
std::string ReadFloats(const nlohmann::json& j, float* out, size_t n, const char* what);
}

template <>
struct FieldTraits<Vec2> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "vector2"; }
  static std::string FromJson(const nlohmann::json& j, Vec2& v, LoadContext&) {
    float f[2];
    auto err = detail::ReadFloats(j, f, 2, "an array of 2 numbers");
    // Assigned only when both numbers were read, so a failed read keeps the old value. The other
    // fixed-size types below do the same.
    if (err.empty()) v = {f[0], f[1]};
    return err;
  }
  // Braces around plain numbers build a JSON array, the shape FromJson expects.
  static nlohmann::json ToJson(const Vec2& v) { return {v.x, v.y}; }
};

template <>
struct FieldTraits<Vec3> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "vector3"; }
  static std::string FromJson(const nlohmann::json& j, Vec3& v, LoadContext&) {
    float f[3];
    auto err = detail::ReadFloats(j, f, 3, "an array of 3 numbers");
    if (err.empty()) v = {f[0], f[1], f[2]};
    return err;
  }
  static nlohmann::json ToJson(const Vec3& v) { return {v.x, v.y, v.z}; }
};

// Rotations are written as Euler angles in degrees [x, y, z].
template <>
struct FieldTraits<Quat> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "rotation"; }
  static std::string FromJson(const nlohmann::json& j, Quat& v, LoadContext&) {
    float f[3];
    auto err = detail::ReadFloats(j, f, 3, "Euler angles [x, y, z] in degrees");
    // The angles become a quaternion here, and ToJson derives angles from it again. The numbers
    // written may therefore differ from those read while describing the same rotation.
    if (err.empty()) v = Quat::FromEuler(f[0], f[1], f[2]);
    return err;
  }
  static nlohmann::json ToJson(const Quat& v) {
    Vec3 e = v.ToEuler();
    return {e.x, e.y, e.z};
  }
};

template <>
struct FieldTraits<Color> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "colour"; }
  static std::string FromJson(const nlohmann::json& j, Color& v, LoadContext&) {
    // Alpha starts at 1, so [1, 0, 0] is read as {1, 0, 0, 1}, fully opaque.
    float f[4] = {1, 1, 1, 1};
    std::string err;
    // Only a three-element array takes the short form. Everything else goes to the four-number
    // read, which also reports wrong lengths and kinds.
    if (j.is_array() && j.size() == 3)
      err = detail::ReadFloats(j, f, 3, "[r, g, b] or [r, g, b, a]");
    else
      err = detail::ReadFloats(j, f, 4, "[r, g, b] or [r, g, b, a]");
    if (err.empty()) v = {f[0], f[1], f[2], f[3]};
    return err;
  }
  static nlohmann::json ToJson(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

// A layer mask: an integer bit mask or a list of layer names.
template <>
struct FieldTraits<LayerMask> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "layer mask"; }
  static std::string FromJson(const nlohmann::json& j, LayerMask& v, LoadContext& ctx);
  static nlohmann::json ToJson(const LayerMask& v) { return v.value; }
};

// References: "/Path/To/Object", "/Path#ComponentType", or null.
template <typename T>
struct FieldTraits<Ref<T>> {
  static constexpr bool kHasName = true;
  static const char* Name() { return "reference"; }
  // Hands the field's name to the reference itself; GameObject::Attach triggers this through the
  // registered field's bindName.
  static void BindName(Ref<T>& r, const char* name) { r.SetFieldName(name); }
  static std::string FromJson(const nlohmann::json& j, Ref<T>& r, LoadContext& ctx) {
    // Null needs no lookup, so the reference is cleared at once even when others are queued.
    if (j.is_null()) {
      r.Reset();
      return {};
    }
    if (!j.is_string()) return detail::Expected("an object path (\"/A/B\" or \"/A/B#Type\") or null", j);
    std::string path, typeName;
    detail::SplitRef(j.get<std::string>(), path, typeName);
    Ref<T>* target = &r;
    LoadContext* c = &ctx;
    // The resolver holds the addresses of the Ref and the LoadContext, so both must stay in place
    // until it has run. The path and type name are copied, as the JSON may be gone by then.
    return ctx.Defer([target, path, typeName, c](World& world) -> std::string {
      GameObject* obj = detail::ResolvePath(*c, world, path);
      if (!obj) return "reference path " + JsonText::Quote(path) + " names no object";
      // The target type decides what "#Type" means: an error for a GameObject, ignored for a
      // Transform since each object has just one, and a filter for other components.
      if constexpr (std::is_same_v<T, GameObject>) {
        if (!typeName.empty()) return "a scene object reference takes no component type";
        *target = obj;
      } else if constexpr (std::is_same_v<T, Transform>) {
        *target = &obj->transform();
      } else {
        // The lambda keeps only components that can be cast to T, so T may be a base class or
        // interface. With no type name the first such component on the object wins; with one, it
        // must also be of that registered type.
        Component* comp = detail::FindComponentForRef(
            *obj, typeName, [](const Component& cc) { return dynamic_cast<const T*>(&cc) != nullptr; });
        if (!comp)
          return "object " + JsonText::Quote(path) + " has no component of the referenced type" +
                 (typeName.empty() ? std::string() : " " + JsonText::Quote(typeName));
        *target = dynamic_cast<T*>(comp);
      }
      return {};
    });
  }
  static nlohmann::json ToJson(const Ref<T>& r) {
    // An empty reference is written as null, which FromJson reads back as a reset.
    if (!r) return nullptr;
    return detail::PathOf(r.Get());
  }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
  // Taken from the element type, so a list of lists of references still passes names down.
  static constexpr bool kHasName = FieldTraits<T>::kHasName;
  static const char* Name() { return "list"; }
  static void BindName(std::vector<T>& v, const char* name) {
    if constexpr (FieldTraits<T>::kHasName)
      for (auto& e : v) FieldTraits<T>::BindName(e, name);
  }
  // Replaces the old contents and stops at the first bad element, leaving those after it at their
  // defaults. Nested lists stack their prefixes, as in "element 2: element 0: expected an integer,
  // got a string".
  static std::string FromJson(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) return detail::Expected("an array", j);
    v.clear();
    v.resize(j.size());  // sized once: deferred reference resolvers hold element addresses
    for (size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldTraits<T>::FromJson(j[i], v[i], ctx);
      if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
    }
    return {};
  }
  static nlohmann::json ToJson(const std::vector<T>& v) {
    // Starts as an explicit array so that an empty list is written as [], not null, which FromJson
    // would refuse.
    nlohmann::json out = nlohmann::json::array();
    for (auto& e : v) out.push_back(FieldTraits<T>::ToJson(e));
    return out;
  }
};

}  // namespace ash
