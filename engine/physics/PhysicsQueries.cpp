// Rays and overlaps against the bodies of the world.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace ash {

using phys::Body;
using phys::FromBt;
using phys::ToBt;

namespace {

// Shared filter of all queries. A null body means a Bullet object without a user pointer, such as
// a controller's probe. The layer is read from the object at query time, so a layer change needs
// no rebuild.
bool QueryAccepts(const Body* b, LayerMask mask, TriggerQuery triggers) {
  if (!b || b->colliders.empty()) return false;
  if (b->kind == Body::Kind::Trigger && triggers == TriggerQuery::Ignore) return false;
  return mask.Contains(b->record->object->layer());
}

// fraction runs from 0 at the ray's start to 1 at its end; child picks the collider within a
// compound body.
struct RayHitRecord {
  float fraction;
  Vec3 normal;
  Body* body;
  int child;
};

// Collects every accepted hit; closestOnly narrows the ray as hits come in.
struct RayCollector : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  TriggerQuery triggers;
  bool closestOnly;
  std::vector<RayHitRecord> hits;

  RayCollector(LayerMask m, TriggerQuery t, bool closest) : mask(m), triggers(t), closestOnly(closest) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return QueryAccepts(static_cast<Body*>(obj->getUserPointer()), mask, triggers);
  }
  // The return value tells Bullet how much of the ray still matters: the hit's fraction cuts off
  // everything behind it, while the unchanged limit lets further hits through.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A ray that starts inside a collider does not hit it.
    if (r.m_hitFraction <= 1e-7f) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    auto* body = static_cast<Body*>(r.m_collisionObject->getUserPointer());
    // For a compound, Bullet reports the child's index in m_triangleIndex. A lone convex shape
    // comes without this info and counts as child 0.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    if (closestOnly) {
      // In closestOnly mode the list holds at most one hit, the latest and nearest.
      hits.clear();
      m_closestHitFraction = r.m_hitFraction;
    }
    hits.push_back({float(r.m_hitFraction), FromBt(n.length2() > 0 ? n.normalized() : n), body, child});
    m_collisionObject = r.m_collisionObject;
    return closestOnly ? r.m_hitFraction : m_closestHitFraction;
  }
};

// Walks the broadphase along the ray. Boxes, the bulk of a house, get an exact
// slab test here; other shapes go through Bullet's own ray test.
struct RayVisitor : btBroadphaseRayCallback {
  btVector3 from, to;
  RayCollector collector;
  float best = 1;  // closest fraction so far (closestOnly)

  // Fills in what the broadphase needs for its own box tests: inverse direction, signs and ray
  // length. The two points must differ, which RayArgsValid ensures for CastRay. A zero component
  // gets a huge inverse to avoid dividing by zero.
  RayVisitor(const btVector3& a, const btVector3& b, LayerMask mask, TriggerQuery triggers, bool closest)
      : from(a), to(b), collector(mask, triggers, closest) {
    btVector3 dir = (b - a).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(b - a);
  }

  // Called for each object whose bounds the ray may cross, in no guaranteed order of distance. It
  // returns true in every case to keep the walk going; nearer hits narrow later tests through
  // best.
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* body = static_cast<Body*>(obj->getUserPointer());
    if (!QueryAccepts(body, collector.mask, collector.triggers)) return true;
    const btCollisionShape* shape = obj->getCollisionShape();
    const float limit = collector.closestOnly ? best : 1.0f;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btTransform& t = obj->getWorldTransform();
      // The ray is moved into the box's own frame, where the faces line up with the axes. d keeps
      // its full length, so the t values below are fractions of the whole ray.
      btVector3 o = t.invXform(from);
      btVector3 d = t.getBasis().transpose() * (to - from);
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      // [tmin, tmax] is the part of the ray inside all slabs so far. Starting at x = -5 with d =
      // 10 and h = 1, the x slab gives t1 = 0.4 and t2 = 0.6, so the ray enters at 0.4 through the
      // face with normal -x.
      float tmin = 0, tmax = limit;
      int axis = -1;
      float sign = 0;
      for (int i = 0; i < 3; ++i) {
        // Parallel to this slab: the ray is either outside it for good, or the slab sets no limit.
        // Dividing by d would give infinity or NaN.
        if (std::abs(d[i]) < 1e-12f) {
          if (o[i] < -h[i] || o[i] > h[i]) return true;
          continue;
        }
        float inv = 1.0f / float(d[i]);
        float t1 = float(-h[i] - o[i]) * inv, t2 = float(h[i] - o[i]) * inv;
        float enterSign = -1;
        // Travelling in the negative direction, the ray meets the positive face first, so the ends
        // swap and the normal flips.
        if (t1 > t2) {
          std::swap(t1, t2);
          enterSign = 1;
        }
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
          sign = enterSign;
        }
        tmax = std::min(tmax, t2);
        // An empty interval is a miss. Since tmax starts at limit, boxes behind the closest hit
        // drop out here too.
        if (tmin > tmax) return true;
      }
      // axis < 0: the ray starts inside the box, which it then does not hit.
      if (axis < 0 || tmin <= 1e-7f) return true;
      btVector3 n(0, 0, 0);
      n[axis] = sign;
      // tmin cannot exceed best at this point, so the new hit may replace the old one without a
      // comparison.
      if (collector.closestOnly) {
        collector.hits.clear();
        best = tmin;
      }
      collector.hits.push_back({tmin, FromBt(t.getBasis() * n), body, 0});
      return true;
    }
    // The collector is shared by all shapes, so its limit is set anew for each one. In closestOnly
    // mode Bullet then looks no further than the best hit.
    collector.m_closestHitFraction = limit;
    size_t before = collector.hits.size();
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), obj, shape,
                                    obj->getWorldTransform(), collector);
    // A closer hit replaces the old entry and the count stays at 1, so the size alone cannot show
    // whether this shape was hit. The fraction is compared instead, except for the very first hit.
    if (collector.closestOnly && collector.hits.size() > 0 &&
        (before == 0 || collector.hits.back().fraction < best))
      best = collector.hits.back().fraction;
    return true;
  }
};

// Written so that a NaN distance fails as well. Infinity passes and is capped in CastRay; a
// direction shorter than about 1e-6 is refused because it cannot be normalized reliably.
bool RayArgsValid(Vec3 origin, Vec3 direction, float maxDistance) {
  return phys::Finite(origin) && phys::Finite(direction) && maxDistance > 0 && direction.SqrLength() > 1e-12f;
}

// The accepted hits along a ray, nearest first; with closestOnly, the nearest alone.
std::vector<RaycastHit> CastRay(PhysicsWorld::Impl& impl, Vec3 origin, Vec3 direction, float maxDistance,
                                LayerMask mask, TriggerQuery triggers, bool closestOnly) {
  std::vector<RaycastHit> out;
  if (!RayArgsValid(origin, direction, maxDistance)) return out;
  // Keeps the end point finite when the caller asks for an unlimited ray.
  maxDistance = std::min(maxDistance, 1e6f);
  // Applies pending rebuilds and moved transforms first, so a ray cast right after moving an
  // object sees it in its new place.
  impl.Sync(false);
  Vec3 dir = direction.Normalized();
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayVisitor visitor(from, to, mask, triggers, closestOnly);
  impl.broadphase.rayTest(from, to, visitor);
  auto& hits = visitor.collector.hits;
  // Hits arrive in broadphase order. The stable sort leaves those with equal fractions in the
  // order they were found.
  std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
  for (auto& h : hits) {
    RaycastHit r;
    // A fraction of 0.4 on a ray of length 10 gives a distance of 4. The direction is normalized,
    // so distances are in world units whatever length the caller's vector had.
    r.distance = h.fraction * maxDistance;
    r.point = origin + dir * r.distance;
    r.normal = h.normal;
    r.collider = h.body->ColliderAt(h.child);
    out.push_back(r);
  }
  return out;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                           TriggerQuery triggers) {
  std::vector<RaycastHit> hits = CastRay(*impl_, origin, direction, maxDistance, mask, triggers, true);
  if (hits.empty()) return false;
  // On a miss *hit keeps its old content; callers who only need yes or no may pass null.
  if (hit) *hit = hits.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, TriggerQuery triggers) {
  return CastRay(*impl_, origin, direction, maxDistance, mask, triggers, false);
}

// Places a temporary sphere at center and lets Bullet report its contacts. Each touching collider
// is listed once, and invalid arguments give an empty list.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   TriggerQuery triggers) {
  std::vector<Collider*> out;
  // The negated comparison also catches NaN. A radius of 0 is allowed and becomes a tiny sphere,
  // which acts as a point test.
  if (!phys::Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return out;
  impl_->Sync(false);
  btSphereShape sphere(std::max(radius, 1e-4f));
  // Lives on the stack and is never added to the world; contactTest needs only its shape and
  // transform.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    LayerMask mask;
    TriggerQuery triggers;
    std::vector<Collider*>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      return obj != self && QueryAccepts(static_cast<Body*>(obj->getUserPointer()), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      // Bullet also reports points that are merely close, with a positive distance. Only touching
      // or overlapping ones count.
      if (cp.getDistance() > 0) return 0;
      // Bullet may pass the pair in either order, so the other object and its child index must be
      // taken from the same side.
      bool selfFirst = w0->getCollisionObject() == self;
      const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      auto* body = static_cast<Body*>(other->getUserPointer());
      if (!body) return 0;
      Collider* c = body->ColliderAt(selfFirst ? i1 : i0);
      // A collider can produce several contact points, or one for each triangle touched, hence the
      // duplicate check.
      if (c && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
      return 0;
    }
  } cb;
  cb.self = &probe;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.out = &out;
  impl_->dynamics.contactTest(&probe, cb);
  // Sorting by id gives a repeatable order that does not depend on how Bullet walked its objects.
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->physicsId_ < b->physicsId_; });
  return out;
}

}  // namespace ash
