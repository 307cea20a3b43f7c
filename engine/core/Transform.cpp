/*
 * Stores each pose relative to its parent and works out world values on demand by walking up
 * parent_, with no cached result to refresh. World setters convert into the parent's space and end
 * in the local setters, which stamp new versions through the subtree. SetParent relinks both sides
 * of the parent-child link and can restore the world pose afterwards.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"

namespace ash {

namespace {
uint64_t versionCounter = 0;
uint64_t NextVersion() { return ++versionCounter; }
}  // namespace

uint64_t Transform::LatestVersion() { return versionCounter; }

// Descendants are stamped too, because their world pose follows this one. Each gets its own number
// from the shared counter.
void Transform::MarkMoved() {
  version_ = NextVersion();
  for (Transform* c : children_) c->MarkMoved();
}

uint64_t Transform::Version() const { return version_; }

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkMoved();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q.Normalized();
  MarkMoved();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkMoved();
}

Vec3 Transform::position() const {
  Vec3 p = localPosition_;
  // Each ancestor scales, then rotates, then offsets the point. Local (1,0,0) under an unrotated
  // parent at (5,0,0) with scale 2 gives 1 * 2 + 5, so (7,0,0).
  for (const Transform* t = parent_; t; t = t->parent_)
    p = t->localRotation_ * Scale(t->localScale_, p) + t->localPosition_;
  return p;
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Scale(t->localScale_, s);
  return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return rotation() * Scale(lossyScale(), local) + position();
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 v = rotation().Inverse() * (world - position());
  // An axis with zero scale can't be undone and maps to 0 instead of dividing by zero.
  auto inv = [](float a) { return a != 0 ? 1.0f / a : 0.0f; };
  return Scale(v, {inv(s.x), inv(s.y), inv(s.z)});
}

void Transform::SetPosition(Vec3 p) {
  if (!parent_) {
    SetLocalPosition(p);
    return;
  }
  SetLocalPosition(parent_->InverseTransformPoint(p));
}

void Transform::SetRotation(Quat q) {
  if (!parent_) {
    SetLocalRotation(q);
    return;
  }
  SetLocalRotation(parent_->rotation().Inverse() * q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(Vec3 point, Vec3 worldUp) {
  Vec3 dir = point - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  // IsChildOf counts the transform itself, so this refuses self-parenting as well as descendants;
  // a cycle would make the upward walks endless.
  if (parent == parent_ || (parent && parent->IsChildOf(this))) return;
  // Must be read before parent_ changes, since all three walk the ancestors.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  GameObject& self = gameObject();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    self.DetachRoot();
  }
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    self.AttachRoot();
  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    // World scale 6 under a parent of scale 2 becomes local 3; a zero parent axis keeps the world
    // value. Written directly, as MarkMoved follows.
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  MarkMoved();
  self.RecomputeActive(parent_ ? parent_->gameObject().activeInHierarchy() : self.IsInScene());
}

}  // namespace ash
