/*
 * Plays a prop's noise when it strikes the house and, if Vorna is set, passes her the place of the
 * impact.
 */
#include "game/house/ObjectSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collision.h"
#include "game/enemies/EnemyAIVorna.h"

using namespace ash;

void ObjectSounds::Describe(ash::TypeBuilder<ObjectSounds>& t) { t.Field("Vorna", &ObjectSounds::Vorna); }

void ObjectSounds::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject().CompareTag("House")) return;
  Ref<AudioSource> noise = GetComponent<AudioSource>();
  noise.SetFieldName("AudioSource (on the prop itself)");
  noise->Play();
  if (!Vorna) return;
  const Vec3 spot = transform().position();
  // The flag, the marker object and the agent's destination are set together, all from the prop's
  // position at impact.
  Vorna->Heared = true;
  Vorna->Object1->SetPosition(spot);
  Vorna->navMeshAgent->SetDestination(spot);
}
