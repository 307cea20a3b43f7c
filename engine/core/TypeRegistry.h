#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/Sequence.h"

namespace ash {

class Component;
using Json = nlohmann::json;

struct FieldInfo {
  std::string name;
  std::string typeName;
  // Sets the field from JSON; returns an error message, empty on success.
  std::function<std::string(Component&, const Json&, LoadContext&)> fromJson;
  std::function<Json(const Component&)> toJson;
  // Tells Ref fields their own name, for missing-reference errors.
  std::function<void(Component&)> bindName;
};

struct OperationInfo {
  std::string name;
  int arity = 0;  // 0 or 1
  // arg is null for a call without argument; returns an error message, empty on success.
  std::function<std::string(Component&, const Json* arg, LoadContext* ctx)> call;
};

struct SequenceInfo {
  std::string name;
  std::function<Sequence(Component&)> make;
};

// Reflection record of a component type: fields in declaration order, operations by name.
struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::type_index baseType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<SequenceInfo> sequences;

  const TypeInfo* Base() const;
  // Lookups include the registered base types.
  const FieldInfo* FindField(std::string_view name) const;
  const OperationInfo* FindOperation(std::string_view name) const;
  const SequenceInfo* FindSequence(std::string_view name) const;
  // Whether a component of this type is also of type other (same or derived).
  bool IsA(const TypeInfo& other) const;
  // Every field, base types' first.
  std::vector<const FieldInfo*> AllFields() const;
};

template <typename T>
class TypeBuilder;

// Every component type a scene can name. Filled once at start by explicit lists
// (RegisterEngineTypes, one Register...Types per game area); a type missing from
// them is an "unknown component type" when a scene names it.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  // Registers T as name, with the fields and operations of its static Describe (when
  // it has one). Base must be registered before T.
  template <typename T, typename Base>
  void Add(const char* name);
  void Add(TypeInfo info);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A field of T or of a base class of T (twins that share their field declarations).
  template <typename F, typename C>
  TypeBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "a field of the type or of one of its bases");
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<F>::Name();
    f.fromJson = [member](Component& c, const Json& j, LoadContext& ctx) {
      return FieldTraits<F>::FromJson(j, static_cast<T&>(c).*member, ctx);
    };
    f.toJson = [member](const Component& c) {
      return FieldTraits<F>::ToJson(static_cast<const T&>(c).*member);
    };
    if constexpr (FieldTraits<F>::kHasName) {
      f.bindName = [member, name](Component& c) {
        FieldTraits<F>::BindName(static_cast<T&>(c).*member, name);
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A value that probes read by name but that scenes and scripts cannot set.
  template <typename R>
  TypeBuilder& ReadOnly(const char* name, R (T::*getter)() const) {
    using V = std::remove_cvref_t<R>;
    FieldInfo f;
    f.name = name;
    f.typeName = std::string(FieldTraits<V>::Name()) + " (read-only)";
    f.fromJson = [](Component&, const Json&, LoadContext&) { return std::string("is read-only"); };
    f.toJson = [getter](const Component& c) {
      return FieldTraits<V>::ToJson((static_cast<const T&>(c).*getter)());
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& Operation(const char* name, void (T::*method)()) {
    OperationInfo op;
    op.name = name;
    op.arity = 0;
    op.call = [method](Component& c, const Json*, LoadContext*) {
      (static_cast<T&>(c).*method)();
      return std::string();
    };
    info_.operations.push_back(std::move(op));
    return *this;
  }

  template <typename A>
  TypeBuilder& Operation(const char* name, void (T::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    OperationInfo op;
    op.name = name;
    op.arity = 1;
    op.call = [method](Component& c, const Json* arg, LoadContext* ctx) -> std::string {
      Arg value{};
      if (arg) {
        if (!ctx) return "an argument needs a load context";
        std::string err = FieldTraits<Arg>::FromJson(*arg, value, *ctx);
        if (!err.empty()) return err;
      }
      (static_cast<T&>(c).*method)(value);
      return std::string();
    };
    info_.operations.push_back(std::move(op));
    return *this;
  }

  TypeBuilder& Sequence(const char* name, ash::Sequence (T::*method)()) {
    info_.sequences.push_back({name, [method](Component& c) { return (static_cast<T&>(c).*method)(); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <typename T, typename Base>
void TypeRegistry::Add(const char* name) {
  static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Base must be a base class of T");
  TypeInfo info;
  info.name = name;
  info.type = typeid(T);
  info.baseType = typeid(Base);
  if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
  info.isInstance = [](const Component& c) {
    if constexpr (std::is_same_v<T, Component>)
      return true;
    else
      return dynamic_cast<const T*>(&c) != nullptr;
  };
  // A type without fields or operations of its own needs no Describe.
  if constexpr (requires(TypeBuilder<T> & t) { T::Describe(t); }) {
    TypeBuilder<T> builder(info);
    T::Describe(builder);
  }
  Add(std::move(info));
}

}  // namespace ash
