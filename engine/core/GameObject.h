#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace ash {

class Component;
class World;
struct TypeInfo;
// Registered type of a C++ component class (null when unregistered).
const TypeInfo* TypeInfoById(const std::type_info& type);

// A scene object: name, tag, layer, active flag, a Transform and owned components.
// Create through World::CreateObject; free through World::Destroy (deferred to the
// end of the frame).
class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Deactivating ends the object's running sequences (and its descendants').
  void SetActive(bool active);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  // "/Root/Child/Grandchild"
  std::string Path() const;
  bool IsDestroyed() const { return destroyed_; }

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  // Searches this object first, then its descendants depth-first; inactive ones too
  // when includeInactive.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* AddComponent();
  // Adds a registered component type by name; null for unknown names.
  Component* AddComponent(const std::string& typeName);

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Direct child by name (not recursive); null when none.
  GameObject* FindChild(std::string_view name) const;

 private:
  friend class World;
  friend struct SceneBuilder;
  friend class Transform;
  GameObject(World& world, std::string name);
  void DetachRoot();
  void AttachRoot();
  bool IsInScene() const { return inScene_; }
  void SetInScene(bool inScene);
  Component* Attach(std::unique_ptr<Component> component, const struct TypeInfo* type);
  void RecomputeActive(bool parentActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true once attached to the scene
  bool destroyed_ = false;
  bool inScene_ = false;  // false while a scene is being staged
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children())
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <typename T>
T* GameObject::AddComponent() {
  return static_cast<T*>(Attach(std::make_unique<T>(), TypeInfoById(typeid(T))));
}

template <typename T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace ash
