/*
 * Glues its object to goFollow's position and eases its rotation after it, once per frame. While
 * Player is inactive the object stays where it was.
 */
#include "game/player/FollowTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

using namespace ash;

void FollowTransform::Describe(ash::TypeBuilder<FollowTransform>& t) {
  t.Field("vectOffset", &FollowTransform::vectOffset);
  t.Field("goFollow", &FollowTransform::goFollow);
  t.Field("Player", &FollowTransform::Player);
  t.Field("speed", &FollowTransform::speed);
}

void FollowTransform::Start() { vectOffset = transform().position() - goFollow->transform().position(); }

void FollowTransform::Update() {
  if (!Player->activeInHierarchy()) return;
  Transform& target = goFollow->transform();
  // The recorded offset is deliberately not applied: the follower sits on the target.
  transform().SetPosition(target.position());
  // Covers a share of the remaining angle: speed 3 and a 0.02 s frame give 0.06, so a 50 degree
  // gap shrinks by 3 degrees.
  transform().SetRotation(Quat::Slerp(transform().rotation(), target.rotation(), speed * DeltaTime()));
}
