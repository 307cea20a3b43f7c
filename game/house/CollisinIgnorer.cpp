/*
 * On first contact, compares the other object's layer with two configured layer names and, on a
 * match, tells the physics system to ignore that pair of colliders.
 */
#include "game/house/CollisinIgnorer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

using namespace ash;

void CollisinIgnorer::Describe(ash::TypeBuilder<CollisinIgnorer>& t) {
  t.Field("IgnoreLayer", &CollisinIgnorer::IgnoreLayer);
  t.Field("IgnoreLayer2", &CollisinIgnorer::IgnoreLayer2);
}

void CollisinIgnorer::OnCollisionEnter(const Collision& collision) {
  Collider& other = collision.collider();
  for (const std::string* layer : {&IgnoreLayer, &IgnoreLayer2}) {
    const int index = world().NameToLayer(*layer);
    // A negative index means the name is no known layer, so it is skipped. Matching is by layer
    // number, and the exemption covers this collider pair only.
    if (index < 0 || other.gameObject().layer() != index) continue;
    Ref<Collider> own = GetComponent<Collider>();
    own.SetFieldName("Collider (on this object)");
    world().GetSystem<PhysicsWorld>()->IgnoreCollision(other, *own);
  }
}
