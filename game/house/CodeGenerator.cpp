/*
 * Lets the player fuel a machine, start a disc that speaks a four-digit code and open a code
 * panel, each by looking at the matching object. Three predicates hold the conditions, and both
 * WouldAct and the operations ask them, so a query and the act agree. Fuelling raises the flags
 * that PlaySound needs; PlaySound then lowers CanPlay until SoundPlaying has spoken the last
 * digit. The panel stops game time while it is open.
 */
#include "game/house/CodeGenerator.h"

#include <array>
#include <stdexcept>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/house/CodeNumbers.h"
#include "game/house/SpokenCodeCaptions.h"
#include "game/house/openable/InteractionRay.h"
#include "game/player/InventoryController.h"

using namespace ash;

void CodeGenerator::Describe(ash::TypeBuilder<CodeGenerator>& t) {
  t.Field("GameController", &CodeGenerator::GameController);
  t.Field("Code", &CodeGenerator::Code);
  t.Field("CodePlattaMenu", &CodeGenerator::CodePlattaMenu);
  t.Field("skiva", &CodeGenerator::skiva);
  t.Field("skivaArm", &CodeGenerator::skivaArm);
  t.Field("GeneratorSound", &CodeGenerator::GeneratorSound);
  t.Field("Inventory", &CodeGenerator::Inventory);
  t.Field("camera", &CodeGenerator::camera);
  t.Field("putGasCollider", &CodeGenerator::putGasCollider);
  t.Field("putSoundCollider", &CodeGenerator::putSoundCollider);
  t.Field("codePlattaCollider", &CodeGenerator::codePlattaCollider);
  t.Field("NeedGasCan", &CodeGenerator::NeedGasCan);
  t.Field("CanPlay", &CodeGenerator::CanPlay);
  t.Field("gasCanPutted", &CodeGenerator::gasCanPutted);
  t.Field("numberSpeechs", &CodeGenerator::numberSpeechs);
  t.Field("soundHolder", &CodeGenerator::soundHolder);
  t.Field("CodeAudio", &CodeGenerator::CodeAudio);
  t.Field("Captions", &CodeGenerator::Captions);
  t.Operation("PutGasCan", &CodeGenerator::PutGasCan);
  t.Operation("PlaySound", &CodeGenerator::PlaySound);
  t.Operation("CodePlatta", &CodeGenerator::CodePlatta);
  t.Operation("OpenCodeMenu", &CodeGenerator::OpenCodeMenu);
  t.Operation("CloseCodeMenu", &CodeGenerator::CloseCodeMenu);
  t.Sequence("SoundPlaying", &CodeGenerator::SoundPlaying);
}

namespace {
constexpr float kFirstDigitDelay = 2.25f;  // seconds: the disc spins up
constexpr float kDigitSpacing = 1.25f;
}  // namespace

// Null when the ray meets nothing. The player's own layer is left out so that his body cannot be
// the hit.
GameObject* CodeGenerator::LookedAt() const {
  RaycastHit hit;
  if (!CastInteractionRay(*camera, AllButPlayerLayer(world()), hit)) return nullptr;
  return &hit.gameObject();
}

bool CodeGenerator::Fuels(const GameObject* target) const {
  // The null test matters: an unset putGasCollider also yields null and would equal a target that
  // was not found.
  return target && Inventory->HaveBensin && target == putGasCollider.Get();
}

bool CodeGenerator::Speaks(const GameObject* target) const {
  // gasCanPutted records that fuel went in; CanPlay is the part that drops while the code is being
  // spoken.
  return target && CanPlay && gasCanPutted && target == putSoundCollider.Get();
}

bool CodeGenerator::OpensPanel(const GameObject* target) const {
  return target && !CodePlattaMenu->activeSelf() && target == codePlattaCollider.Get();
}

// Changes nothing, so it can be asked at any time. The strings must match the operation names
// registered in Describe; an unknown name gives false.
bool CodeGenerator::WouldAct(std::string_view operation) const {
  if (operation == "PutGasCan") return Fuels(LookedAt());
  if (operation == "PlaySound") return Speaks(LookedAt());
  if (operation == "CodePlatta") return OpensPanel(LookedAt());
  return false;
}

void CodeGenerator::PutGasCan() {
  if (!Fuels(LookedAt())) return;
  CanPlay = true;
  gasCanPutted = true;
  // Uses up the can, so a repeated call fails in Fuels until the inventory holds another.
  Inventory->HaveBensin = false;
}

void CodeGenerator::PlaySound() {
  if (!Speaks(LookedAt())) return;
  soundHolder->SetActive(true);
  skiva->Play("Skiva");
  skivaArm->Play("skivaarm");
  // Lowered before the sequence starts, so a second press cannot start an overlapping speech.
  CanPlay = false;
  StartSequence("SoundPlaying", SoundPlaying());
}

void CodeGenerator::CodePlatta() {
  if (OpensPanel(LookedAt())) OpenCodeMenu();
}

void CodeGenerator::OpenCodeMenu() {
  CodePlattaMenu->SetActive(true);
  // Whoever hides the panel must go through CloseCodeMenu, or the time scale stays at 0.
  world().SetTimeScale(0);
}

void CodeGenerator::CloseCodeMenu() {
  CodePlattaMenu->SetActive(false);
  world().SetTimeScale(1);
}

// The waits put the digits at 2.25, 3.5, 4.75 and 6 s, and the disc can be played again at 7.25 s.
Sequence CodeGenerator::SoundPlaying() {
  co_await Wait{kFirstDigitDelay};
  const std::vector<int>& code = GameController->TrueCode;
  if (code.size() < 4) throw std::runtime_error("the code has fewer than four digits");
  // Copied after the first wait, so a code changed while the digits are spoken does not mix into
  // this reading.
  const std::array<int, 4> digits = {code[0], code[1], code[2], code[3]};
  if (Captions) Captions->Begin();
  for (int digit : digits) {
    // The digit is itself the clip's index: a 7 needs at least eight clips.
    if (digit < 0 || digit >= int(numberSpeechs.size()))
      throw std::out_of_range(
          Str("no spoken clip for ", digit, " among the ", numberSpeechs.size(), " numberSpeechs"));
    CodeAudio->clip = numberSpeechs[size_t(digit)];
    CodeAudio->Play();
    if (Captions) Captions->Show(digit);
    co_await Wait{kDigitSpacing};
  }
  CanPlay = true;
}
