#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/player/ControlHandler.h"

namespace ash {
class Animation;
class AudioSource;
}  // namespace ash
class CodeNumbers;
class InventoryController;
class SpokenCodeCaptions;

// The generator, the disc player that speaks the code once fuelled, and the opener of
// the code panel. Each handler acts only on what the player looks at.
class CodeGenerator : public ash::Behaviour, public ControlHandler {
 public:
  static void Describe(ash::TypeBuilder<CodeGenerator>& t);

  // Bound to a use control: fuels the generator with the carried can.
  void PutGasCan();
  // Bound to a use control: starts the disc player speaking the code.
  void PlaySound();
  // Bound to a use control: opens the code panel. (Inside this class, the panel
  // component is ::CodePlatta.)
  void CodePlatta();
  // Shows the panel and stops scaled time.
  void OpenCodeMenu();
  // Hides the panel and restores time scale 1.
  void CloseCodeMenu();
  // Waits 2.25 s, then plays the four digits 1.25 s apart.
  ash::Sequence SoundPlaying();
  // "PutGasCan", "PlaySound", "CodePlatta": the can is carried to the tank, the fuelled
  // player is ready to speak, or the closed panel's keypad is ahead.
  bool WouldAct(std::string_view operation) const override;

  // Fields, in declaration order.
  ash::Ref<CodeNumbers> GameController;         // holds the code
  std::vector<ash::Ref<ash::GameObject>> Code;  // unread
  ash::Ref<ash::GameObject> CodePlattaMenu;     // the code panel
  ash::Ref<ash::Animation> skiva;               // the disc: clip "Skiva"
  ash::Ref<ash::Animation> skivaArm;            // the arm: clip "skivaarm"
  ash::Ref<ash::GameObject> GeneratorSound;     // unread
  ash::Ref<InventoryController> Inventory;
  ash::Ref<ash::Transform> camera;  // origin and direction of the interaction ray
  ash::Ref<ash::GameObject> putGasCollider;
  ash::Ref<ash::GameObject> putSoundCollider;
  ash::Ref<ash::GameObject> codePlattaCollider;
  ash::Ref<ash::GameObject> NeedGasCan;  // unread
  bool CanPlay = true;                   // the spoken code may be started now
  bool gasCanPutted = false;
  std::vector<ash::AudioClipPtr> numberSpeechs;  // by digit, 10 entries
  ash::Ref<ash::GameObject> soundHolder;         // activated when the code is spoken
  ash::Ref<ash::AudioSource> CodeAudio;          // plays the digits
  // Optional: shows each digit as it is spoken, for players who cannot hear it.
  ash::Ref<SpokenCodeCaptions> Captions;

 private:
  // The object the interaction ray hits, or null.
  ash::GameObject* LookedAt() const;
  // Whether each use control's operation acts on target (null: nothing ahead).
  bool Fuels(const ash::GameObject* target) const;
  bool Speaks(const ash::GameObject* target) const;
  bool OpensPanel(const ash::GameObject* target) const;
};
