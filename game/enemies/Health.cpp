#include "game/enemies/Health.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/IlvaneAI.h"
#include "game/enemies/RequiredPart.h"
#include "game/player/FirstPersonController.h"
#include "game/state/GameController.h"

using namespace ash;

namespace {
// Health regained per frame by difficulty level 1..4; any other level regains nothing.
constexpr float kRegenPerFrame[4] = {3.0f, 2.75f, 1.5f, 1.25f};
// Fixed thresholds, compared in double precision: they do not follow maxHealth.
constexpr double kRegenCeiling = 99.9;
constexpr double kRegenFloor = 0.05;
constexpr float kDeathBelow = 1.0f;
constexpr unsigned kIlvaneBit = 1, kMomBit = 2, kVornaBit = 4;
}  // namespace

void Health::Describe(ash::TypeBuilder<Health>& t) {
  t.Field("BloodScreen", &Health::BloodScreen);
  t.Field("maxHealth", &Health::maxHealth);
  t.Field("gameController", &Health::gameController);
  t.Field("Ilvane", &Health::Ilvane);
  t.Field("Mom", &Health::Mom);
  t.Field("Vorna", &Health::Vorna);
  t.Field("currentHealth", &Health::currentHealth);
  t.Field("lookingSomeone", &Health::lookingSomeone);
  t.Field("Died", &Health::Died);
  t.Field("UI", &Health::UI);
  t.Field("GameOverText", &Health::GameOverText);
  t.Field("VornaKilled", &Health::VornaKilled);
  t.Field("Player", &Health::Player);
  t.Sequence("Die", &Health::Die);
}

void Health::Start() {
  currentHealth = maxHealth;
  if (!(maxHealth > 0)) Log::Error("Health on " + gameObject().Path() + ": maxHealth must be positive");
}

template <typename T, typename F>
bool Health::Chasing(const Ref<T>& ref, F flag, const char* name, unsigned bit) {
  if (T* enemy = ref.Get()) return enemy->*flag;
  ReportAbsent(name, bit, ref.RawHandle() != nullptr);
  return false;
}

void Health::ReportAbsent(const char* name, unsigned bit, bool destroyed) {
  if (reportedAbsent_ & bit) return;
  reportedAbsent_ |= bit;
  // Destroyed is part of the game (the killing strike, the ending); never set is a
  // fault of the scene.
  const std::string what = std::string("Health: ") + name;
  if (destroyed)
    Log::Info(what + " is gone; from now on she counts as not after the player");
  else
    Log::Error(what + " is not set; she counts as not after the player");
}

void Health::Update() {
  // A non-positive maximum (reported at creation) shows no blood rather than NaN.
  const float r = maxHealth > 0 ? std::clamp(currentHealth / maxHealth, 0.0f, 1.0f) : 1.0f;
  BloodScreen->color.a = 1 - r;

  lookingSomeone = Chasing(Ilvane, &IlvaneAI::seeIlvane, "Ilvane", kIlvaneBit) ||
                   Chasing(Mom, &EnemyAIMom::seeplayer, "Mom", kMomBit) ||
                   Chasing(Vorna, &EnemyAIVorna::seeplayer4, "Vorna", kVornaBit);

  if (!Died && currentHealth < kDeathBelow) DeathSteps();

  const double health = currentHealth;
  if (!gameController->menuEnabled && health < kRegenCeiling && health > kRegenFloor && !lookingSomeone &&
      !Died) {
    const int level = DifficultyLevel(world());
    if (level >= 1 && level <= 4) currentHealth += kRegenPerFrame[level - 1];
  }
}

void Health::DeathSteps() {
  // An entry whose object is gone has nothing left to hide.
  for (const Ref<GameObject>& ui : UI)
    if (GameObject* o = ui.Get()) o->SetActive(false);

  if (EnemyAIMom* mom = Mom.Get()) {
    mom->MomAnimation->Stop("attack");
    mom->seeplayer = false;
    mom->SetEnabled(false);
  } else {
    ReportAbsent("Mom", kMomBit, Mom.RawHandle() != nullptr);
  }

  GameObject& player = *Player;
  RequiredPart<CapsuleCollider>(player, "Player's CapsuleCollider").SetEnabled(true);
  RequiredPart<Rigidbody>(player, "Player's Rigidbody").SetKinematic(false);
  RequiredPart<FirstPersonController>(player, "Player's FirstPersonController").SetEnabled(false);

  StartSequence("Die", Die());
  Died = true;
}

Sequence Health::Die() {
  co_await Wait{3};
  GameOverText->SetActive(true);
  co_await Wait{3};
  // The time scale outlives the scene: a death in a slowed episode must not slow the menu.
  world().SetTimeScale(1);
  world().LoadScene("Menu");
}
