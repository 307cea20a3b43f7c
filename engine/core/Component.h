#pragma once
#include <string>

#include "engine/core/Object.h"

namespace ash {

class GameObject;
class Transform;
class World;
struct TypeInfo;
template <typename T>
class TypeBuilder;  // a component's static Describe lists its fields with one

// Something attached to a GameObject and owned by it.
class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  // Registered type name ("FirstPersonController"); set when the component is added.
  const std::string& TypeName() const;
  const TypeInfo* Type() const { return type_; }

  template <typename T>
  T* GetComponent() const;

  // Engine hooks: effective activity (object active in hierarchy and, for behaviours,
  // enabled) changed. Physics, audio and widgets hook in here.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // Runs once, just before the component is freed.
  virtual void OnDestroy() {}

  // Whether the component takes part in the scene now: object active and (behaviour) enabled.
  virtual bool IsActiveAndEnabled() const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool effectiveActive_ = false;  // last state announced through OnEnable/OnDisable
};

}  // namespace ash
