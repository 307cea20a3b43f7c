#include "game/house/RandomizedOP.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace ash;

void RandomizedOP::Describe(ash::TypeBuilder<RandomizedOP>& t) {
  t.Field("Ops", &RandomizedOP::Ops);
  t.Field("Startf", &RandomizedOP::Startf);
}

void RandomizedOP::Start() {
  // Outside 0..size-1 there is nothing to choose: an error, not a read past the list.
  if (Startf < 0 || Startf >= int(Ops.size()))
    throw std::out_of_range(
        Str("Startf ", Startf, " leaves nothing to choose among the ", Ops.size(), " Ops"));
  const int chosen = world().random().Range(Startf, int(Ops.size()));
  Ops[size_t(chosen)]->SetActive(true);
}
