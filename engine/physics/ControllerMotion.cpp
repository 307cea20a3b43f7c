// The character controller's collide-and-slide and its contact reports.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace ash {

using phys::Body;
using phys::FromBt;
using phys::ToBt;

namespace {

constexpr int kSlideIterations = 5;
constexpr int kRecoverIterations = 4;

struct SweepHit {
  bool hit = false;
  float fraction = 1;
  Vec3 normal;
  Vec3 point;
};

// Closest hit of the capsule moving from -> to, ignoring what it moves away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  const PhysicsWorld::Impl& impl;
  const Body& self;
  btVector3 motion;
  SweepCallback(const PhysicsWorld::Impl& i, const Body& s, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), impl(i), self(s), motion(to - from) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other =
        static_cast<Body*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    return other && other != &self && other->kind != Body::Kind::Trigger && other->record != self.record &&
           !impl.BodiesIgnored(self, *other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we are leaving or sliding along do not stop us.
    if (n.dot(motion) >= -1e-6f * motion.length()) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, true);
  }
};

struct Motor {
  PhysicsWorld::Impl& impl;
  Body& body;
  CharacterController& cc;
  btConvexShape* shape;
  float skin;
  float minWalkableY;  // cosine of the slope limit
  float highestEdge = 0;
  uint32_t flags = kCollidedNone;

  SweepHit Sweep(Vec3 from, Vec3 to) {
    SweepHit h;
    if ((to - from).SqrLength() < 1e-12f) return h;
    btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(impl, body, a.getOrigin(), b.getOrigin());
    impl.dynamics.convexSweepTest(shape, a, b, cb, 0);
    if (!cb.hasHit()) return h;
    h.hit = true;
    h.fraction = float(cb.m_closestHitFraction);
    h.normal = FromBt(cb.m_hitNormalWorld.normalized());
    h.point = FromBt(cb.m_hitPointWorld);
    return h;
  }

  bool Walkable(Vec3 n) const { return n.y >= minWalkableY; }

  // Whether a downward hit is ground to stand on. The rounded bottom meets the edge
  // of a step with a slanted normal; what counts there is the surface beyond the
  // edge (away from the capsule's axis), found with a short ray.
  // An edge higher than stepOffset above where the move began is a wall top, not
  // ground (else a tall step could be climbed by hanging on its edge first).
  bool Ground(const SweepHit& h, Vec3 centre) {
    if (!h.hit) return false;
    if (Walkable(h.normal)) return true;
    if (h.normal.y <= 0.01f || h.point.y > highestEdge) return false;
    Vec3 inward{centre.x - h.point.x, 0, centre.z - h.point.z};
    if (inward.SqrLength() < 1e-10f) return false;
    Vec3 probe = h.point - inward.Normalized() * 0.02f + Vec3{0, 0.05f, 0};
    btVector3 from = ToBt(probe), to = ToBt(probe - Vec3{0, 0.1f, 0});
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
      const PhysicsWorld::Impl* impl;
      const Body* self;
      Ray(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other =
            static_cast<Body*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        return other && other->kind != Body::Kind::Trigger && other->record != self->record;
      }
    } ray(from, to);
    ray.impl = &impl;
    ray.self = &body;
    impl.dynamics.rayTest(from, to, ray);
    return ray.hasHit() && Walkable(FromBt(ray.m_hitNormalWorld.normalized()));
  }

  void Flag(Vec3 n) {
    if (n.y > 0.5f)
      flags |= kCollidedBelow;
    else if (n.y < -0.5f)
      flags |= kCollidedAbove;
    else
      flags |= kCollidedSides;
  }

  // Moves as far as the hit allows, keeping the skin clear of the surface.
  Vec3 Advance(Vec3 pos, Vec3 delta, const SweepHit& h) {
    float len = delta.Length();
    Vec3 dir = delta / len;
    float dist = h.fraction * len;
    float along = std::abs(Dot(dir, h.normal));
    float backoff = std::min(dist, skin / std::max(along, 0.2f));
    return pos + dir * (dist - backoff);
  }

  // Collide-and-slide. On a horizontal pass, surfaces too steep to walk act as
  // vertical walls so that they cannot be climbed by sliding.
  Vec3 Slide(Vec3 pos, Vec3 delta, bool horizontal, SweepHit* last = nullptr) {
    Vec3 planes[kSlideIterations];
    int nplanes = 0;
    const Vec3 original = delta;
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = delta.Length();
      if (len < 1e-6f) break;
      SweepHit h = Sweep(pos, pos + delta);
      if (!h.hit) {
        pos += delta;
        break;
      }
      if (last) *last = h;
      Flag(h.normal);
      Vec3 next = Advance(pos, delta, h);
      float moved = (next - pos).Length();
      pos = next;
      Vec3 n = h.normal;
      if (horizontal && !Walkable(n)) {
        Vec3 flat{n.x, 0, n.z};
        if (flat.SqrLength() > 1e-6f) n = flat.Normalized();
      }
      Vec3 rest = delta.Normalized() * std::max(len - moved, 0.0f);
      rest -= n * Dot(rest, n);
      planes[nplanes++] = n;
      // In a crease between two planes, only the line they share is free.
      if (nplanes >= 2) {
        Vec3 crease = Cross(planes[nplanes - 2], n);
        if (crease.SqrLength() > 1e-6f && Dot(rest, planes[nplanes - 2]) < 0) {
          crease = crease.Normalized();
          rest = crease * Dot(rest, crease);
        }
      }
      if (horizontal) rest.y = std::max(rest.y, 0.0f) * (Walkable(h.normal) ? 1.0f : 0.0f);
      // Never turn back against the requested motion.
      if (Dot(rest, original) <= 0) break;
      delta = rest;
    }
    return pos;
  }

  // Pushes the capsule out of anything that moved into it.
  Vec3 Recover(Vec3 pos) {
    for (int iter = 0; iter < kRecoverIterations; ++iter) {
      btCollisionObject* o = body.object.get();
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
      struct Deepest : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld::Impl* impl;
        const Body* self;
        std::vector<std::pair<const btCollisionObject*, btVector3>> push;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
          auto* other =
              static_cast<Body*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
          return other && other != self && other->kind != Body::Kind::Trigger &&
                 other->record != self->record && !impl->BodiesIgnored(*self, *other);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
          btScalar d = cp.getDistance();
          if (d >= -1e-4f) return 0;
          bool selfFirst = w0->getCollisionObject() == self->object.get();
          const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
          btVector3 n = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
          btVector3 p = n * -d;
          for (auto& [obj, v] : push)
            if (obj == other) {
              if (p.length2() > v.length2()) v = p;
              return 0;
            }
          push.push_back({other, p});
          return 0;
        }
      } cb;
      cb.impl = &impl;
      cb.self = &body;
      impl.dynamics.contactTest(o, cb);
      if (cb.push.empty()) break;
      Vec3 total;
      for (auto& [obj, v] : cb.push) total += FromBt(v);
      if (!phys::Finite(total)) break;
      pos += total;
    }
    return pos;
  }
};

}  // namespace

Body* PhysicsWorld::Impl::ControllerBody(CharacterController& cc) {
  auto it = byObject.find(&cc.gameObject());
  if (it == byObject.end()) return nullptr;
  for (auto& b : it->second->bodies)
    if (b->kind == Body::Kind::Controller && b->colliders[0] == &cc) return b.get();
  return nullptr;
}

// Walking: rise by stepOffset, slide horizontally, come back down onto the ground.
// A rise that lands nowhere walkable is taken back and the move made flat, so a
// steep slope cannot be climbed a step at a time.
uint32_t PhysicsWorld::MoveController(CharacterController& cc, Vec3 displacement) {
  Impl& m = *impl_;
  m.Sync(false);
  Body* body = m.ControllerBody(cc);
  if (!body) return kCollidedNone;
  if (!phys::Finite(displacement)) displacement = {};
  Transform& t = cc.transform();
  const Vec3 offset = t.rotation() * body->localOffset;
  const Vec3 start = t.position() + offset;

  Motor motor{m,
              *body,
              cc,
              static_cast<btConvexShape*>(body->shape.get()),
              std::max(cc.skinWidth, 0.001f),
              std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * 3.14159265f / 180.0f)};
  const Vec3 recovered = motor.Recover(start);
  const float halfHeight = static_cast<btCapsuleShape*>(body->shape.get())->getHalfHeight() +
                           static_cast<btCapsuleShape*>(body->shape.get())->getRadius();
  motor.highestEdge = recovered.y - halfHeight + std::max(cc.stepOffset, 0.0f) + 0.01f;
  const Vec3 horizontal{displacement.x, 0, displacement.z};
  const float up = std::max(displacement.y, 0.0f);
  const float down = std::max(-displacement.y, 0.0f);
  const bool wasGrounded = cc.grounded_;
  const float stepOffset = std::max(cc.stepOffset, 0.0f);

  struct Outcome {
    Vec3 pos;
    bool grounded = false;
    bool walkableLanding = false;
    uint32_t flags = 0;
  };
  auto attempt = [&](float step) {
    motor.flags = kCollidedNone;
    Outcome o;
    Vec3 pos = recovered;
    float rise = up + step;
    float risen = 0;
    if (rise > 0) {
      Vec3 before = pos;
      pos = motor.Slide(pos, {0, rise, 0}, false);
      risen = std::max(pos.y - before.y, 0.0f);
    }
    pos = motor.Slide(pos, horizontal, true);
    // Down: the part of the rise that was a step, the requested descent, and (when
    // standing before) a snap of stepOffset to follow stairs and slopes downward.
    float stepBack = std::max(risen - up, 0.0f);
    float snap = wasGrounded && displacement.y <= 0 ? stepOffset : 0.0f;
    float fall = stepBack + down;
    SweepHit h = motor.Sweep(pos, pos - Vec3{0, fall + snap + motor.skin, 0});
    if (motor.Ground(h, pos)) {
      float reach = h.fraction * (fall + snap + motor.skin);
      pos.y -= std::max(reach - motor.skin, 0.0f);
      motor.Flag(h.normal);
      o.grounded = true;
      o.walkableLanding = true;
    } else if (fall > 0) {
      SweepHit last;
      pos = motor.Slide(pos, {0, -fall, 0}, false, &last);
      o.grounded = motor.Ground(last, pos);
    }
    o.pos = pos;
    o.flags = motor.flags;
    return o;
  };

  Outcome result;
  if (wasGrounded && stepOffset > 0 && horizontal.SqrLength() > 1e-12f) {
    result = attempt(stepOffset);
    if (!result.walkableLanding) {
      result = attempt(0);
    } else {
      // Under a low lintel the raised move can stick where a flat one passes: take the
      // flat move when it gets farther.
      auto progress = [&](const Outcome& o) { return Dot(o.pos - recovered, horizontal); };
      if (progress(result) < 0.999f * horizontal.SqrLength()) {
        Outcome flat = attempt(0);
        if (progress(flat) > progress(result) + 1e-6f) result = flat;
      }
    }
  } else {
    result = attempt(0);
  }
  Vec3 end = result.pos;
  if (!phys::Finite(end)) end = start;

  cc.grounded_ = result.grounded;
  cc.flags_ = result.flags;
  float dt = world_.time().deltaTime;
  cc.velocity_ = dt > 0 ? (end - start) / dt : Vec3::Zero();
  body->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(end)));
  m.dynamics.updateSingleAabb(body->object.get());
  t.SetPosition(end - offset);
  body->syncedVersion = t.Version();
  return result.flags;
}

void PhysicsWorld::Impl::ProbeController(Body& body, std::vector<phys::PairContact>& out) {
  btCollisionObject* probe = body.probe.get();
  if (!probe) return;
  probe->setWorldTransform(body.object->getWorldTransform());
  struct Callback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const Body* self;
    const btCollisionObject* probe;
    float grow;
    std::vector<phys::PairContact>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* other =
          static_cast<Body*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
      return other && other != self && other->kind != Body::Kind::Trigger && impl->ShouldPair(*self, *other);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      bool selfFirst = w0->getCollisionObject() == probe;
      const btCollisionObject* otherObj = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      auto* other = static_cast<Body*>(otherObj->getUserPointer());
      if (!other) return 0;
      ContactPoint p;
      p.point = FromBt(selfFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
      p.normal = FromBt(selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);  // toward the controller
      p.separation = float(cp.getDistance()) + grow;
      Collider* otherCollider = other->ColliderAt(selfFirst ? i1 : i0);
      for (auto& pc : *out)
        if (pc.a == self->colliders[0] && pc.b == otherCollider) {
          if (pc.contacts.size() < 8) pc.contacts.push_back(p);
          return 0;
        }
      phys::PairContact pc;
      pc.a = self->colliders[0];
      pc.b = otherCollider;
      pc.bodyA = const_cast<Body*>(self);
      pc.bodyB = other;
      pc.contacts.push_back(p);
      out->push_back(std::move(pc));
      return 0;
    }
  } cb;
  cb.impl = this;
  cb.self = &body;
  cb.probe = probe;
  auto* grown = static_cast<btCapsuleShape*>(body.probeShape.get());
  auto* exact = static_cast<btCapsuleShape*>(body.shape.get());
  cb.grow = float(grown->getRadius() - exact->getRadius());
  cb.out = &out;
  dynamics.contactTest(probe, cb);
}

}  // namespace ash
