/*
 * Keeps an object's components, active state and place among the roots in step with its World.
 * Attach is the single way in for components, and RecomputeActive carries activity changes down
 * the Transform tree and reports them to the World. An object counts as active only when it and
 * all its ancestors are, and its root is in the scene.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  transform_ =
      static_cast<Transform*>(Attach(std::make_unique<Transform>(), TypeInfoById(typeid(Transform))));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, kLayerCount - 1); }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* parent = transform_->parent();
  // A root has no parent to ask, so being in the scene stands in for an active parent.
  RecomputeActive(parent ? parent->gameObject().activeInHierarchy() : inScene_);
}

void GameObject::RecomputeActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyed_;
  bool changed = now != activeInHierarchy_;
  // Stored before the World is told, so its callbacks see the new state. Children are visited last
  // and receive the result as their parent's state.
  activeInHierarchy_ = now;
  if (changed) {
    if (!now) world_->OnObjectDeactivated(*this);
    for (auto& c : components_) world_->OnComponentActivity(*c, c->IsActiveAndEnabled());
  }
  for (Transform* child : transform_->children()) child->gameObject().RecomputeActive(now);
}

void GameObject::SetInScene(bool inScene) {
  inScene_ = inScene;
  for (Transform* child : transform_->children()) child->gameObject().SetInScene(inScene);
}

// The list is chosen by the current inScene_, so detach before changing that flag or the wrong
// list is searched.
void GameObject::DetachRoot() {
  auto& roots = inScene_ || !world_->loadingRoots_ ? world_->roots_ : *world_->loadingRoots_;
  roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
}

void GameObject::AttachRoot() {
  auto& roots = inScene_ || !world_->loadingRoots_ ? world_->roots_ : *world_->loadingRoots_;
  roots.push_back(this);
}

std::string GameObject::Path() const {
  std::string path;
  // Walks from leaf to root, putting each name in front: "/Camera", then "/Player/Camera".
  for (const Transform* t = transform_; t; t = t->parent()) path = "/" + t->gameObject().name() + path;
  return path;
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo* type) {
  Component* c = component.get();
  // Owner and type are set before the World hears of the component.
  c->owner_ = this;
  c->type_ = type;
  components_.push_back(std::move(component));
  if (type)
    for (const FieldInfo* f : type->AllFields())
      if (f->bindName) f->bindName(*c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) world_->RegisterBehaviour(*b);
  world_->OnComponentActivity(*c, c->IsActiveAndEnabled());
  return c;
}

Component* GameObject::AddComponent(const std::string& typeName) {
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type || !type->create) return nullptr;
  return Attach(type->create(), type);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (Transform* child : transform_->children())
    if (child->gameObject().name() == name) return &child->gameObject();
  return nullptr;
}

}  // namespace ash
