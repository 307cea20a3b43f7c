/*
 * Makes a chasing hunter test her sight at the moment the player enters the hiding spot. Each
 * hunter passes two gates in turn, her chase flag and then her distance from the player; if both
 * hold, her eye's ControlVisibility runs and the distance is logged. The two chains are
 * independent, and nothing is remembered between entries.
 */
#include "game/enemies/HideTriggers.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/EnemyEye.h"
#include "game/enemies/EnemyEyeVorna.h"

using namespace ash;

void HideTriggers::Describe(ash::TypeBuilder<HideTriggers>& t) {
  t.Field("VornaEye", &HideTriggers::VornaEye);
  t.Field("VornaEyeR", &HideTriggers::VornaEyeR);
  t.Field("Vorna", &HideTriggers::Vorna);
  t.Field("VornaReal", &HideTriggers::VornaReal);
  t.Field("Player", &HideTriggers::Player);
  t.Field("enemyAIMom", &HideTriggers::enemyAIMom);
  t.Field("enemyAIVorna", &HideTriggers::enemyAIVorna);
}

void HideTriggers::OnTriggerEnter(Collider& other) {
  // This runs for each tagged collider that enters, so a player with two colliders can trigger the
  // tests twice.
  if (!other.gameObject().CompareTag("Player")) return;
  // The field Vorna holds the point measured for the mother, VornaReal the one for the old woman.
  CheckVisibility(Vorna);
  CheckVisibility2(VornaReal);
}

void HideTriggers::CheckVisibility(Ref<Transform> vornaTransform) {
  if (enemyAIMom->seeplayer) HandleVisibility2(vornaTransform);
}

void HideTriggers::CheckVisibility2(Ref<Transform> vornaTransform) {
  if (enemyAIVorna->seeplayer4) HandleVisibility(vornaTransform);
}

void HideTriggers::HandleVisibility2(Ref<Transform> vornaTransform) {
  float distance = DistanceBeyondThreshold(*vornaTransform);
  if (distance < 0) return;
  VornaEye->ControlVisibility();
  LogForcedTest(*vornaTransform, distance);
}

void HideTriggers::HandleVisibility(Ref<Transform> vornaTransform) {
  float distance = DistanceBeyondThreshold(*vornaTransform);
  if (distance < 0) return;
  VornaEyeR->ControlVisibility();
  LogForcedTest(*vornaTransform, distance);
}

// Unknown levels get the distance of level 1, in line with how DifficultyRow treats them.
float HideTriggers::GetDistanceThreshold(int difficulty) const {
  switch (difficulty) {
    case 1:
      return 3.0f;
    case 2:
      return 4.5f;
    case 3:
      return 6.0f;
    case 4:
      return 8.0f;
    default:
      return 3.0f;
  }
}

// The comparison is strict: at level 2 a hunter at exactly 4.5 m yields -1, one at 5 m yields 5. A
// real distance is never negative, so callers can test the sign alone.
float HideTriggers::DistanceBeyondThreshold(const Transform& hunter) {
  float distance = Distance(Player->position(), hunter.position());
  return distance > GetDistanceThreshold(DifficultyLevel(world())) ? distance : -1.0f;
}

void HideTriggers::LogForcedTest(const Transform& hunter, float distance) {
  char number[32];
  // to_chars writes no terminating zero, so the text's length comes from the returned end pointer.
  // The shortest form of a float fits easily in 32 characters.
  auto end = std::to_chars(number, number + sizeof number, distance).ptr;  // shortest exact form
  Log::Info(Str(hunter.gameObject().name(), " is controlling visibility due to distance: ",
                std::string_view(number, size_t(end - number))));
}
