#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace ash {

// Pose of a GameObject relative to its parent; every object has exactly one.
class Transform : public Component {
 public:
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::FromEuler(deg)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 deg) { SetRotation(Quat::FromEuler(deg)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  // Turns so that forward points at the point, with up leaning toward worldUp.
  void LookAt(Vec3 point, Vec3 worldUp = Vec3::Up());
  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Re-parents; keeps the world pose when keepWorldPose is true, else the local pose.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  bool IsChildOf(const Transform* ancestor) const;

  // Bumped whenever this transform or an ancestor moves (physics syncs on it).
  uint64_t Version() const;
  // The latest version handed out to any transform: unchanged means nothing moved.
  static uint64_t LatestVersion();

 private:
  friend class World;
  void MarkMoved();

  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 0;
};

}  // namespace ash
