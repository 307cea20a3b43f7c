#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"

namespace ash {
class Animation;
class AudioSource;
class Camera;
}  // namespace ash

// A door, drawer or box that moves between a closed and an open pose by playing clips.
// The flags make it a toggling object, a one-shot, a crowbar box, a last door that
// unlocks once or refuses, or a locked door only hunters open.
class OpenCloseObjects : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<OpenCloseObjects>& t);

  void Start() override;

  // The player's use: acts only when the interaction ray hits this very object.
  void OpenMe();
  // Whether OpenMe now would do anything: the player looks at this very object, it may
  // be used, and its flags leave it something to do (a refusal or a message counts).
  bool WouldOpen() const;
  // A hunter's opening: ignores every lock and the player's re-enable flag.
  void MomOpen();
  // Sound by isOpen, the clip, and player use blocked until the clip ends.
  void PlayAnimation(const std::string& animationName);
  // Sound by isOpen and the clip; open for good, nothing re-enables it.
  void PlayAnimation2(const std::string& animationName);
  // Scheduled re-enables; each hides KeyUsedText and Text first.
  void CanUse();   // canUs and canUs2
  void CanUse2();  // canUs
  void CanUse3();  // only the hiding

  // Fields, in declaration order.
  ash::Ref<ash::Camera> Camera;           // origin and direction of the interaction ray
  ash::AudioClipPtr Open;                 // played when isOpen reads true as a clip starts
  ash::AudioClipPtr Close;                // played when it reads false
  ash::AudioClipPtr LockedSound;          // never played
  ash::Ref<ash::GameObject> Text;         // the need-the-crowbar message
  ash::Ref<ash::GameObject> KeyUsedText;  // hidden by every re-enable, shown by nothing here
  float activationDistance = 3;           // metres; unread
  std::string openAnimationName = "lodaUt";
  std::string closeAnimationName = "lodaIn";
  std::string interactableTag = "drawerInne";  // unread
  ash::LayerMask PlayerLayer;                  // unread
  ash::Ref<ash::GameObject> KeysT;             // unread
  ash::Ref<ash::GameObject> Crowbar;           // the hand-held crowbar: active means held
  ash::Ref<ash::AudioSource> sesKaynagi;       // found on creation, on this object
  ash::Ref<ash::Animation> doorAnimator;       // found on creation, on this object
  bool isOpen = false;             // inverted once on creation: then true means closed (next use opens)
  bool canUs = true;               // the player may use it now
  bool canUs2 = true;              // the one-shot opening is still available
  ash::Ref<ash::GameObject> Obje;  // this object, on creation
  bool canClose = true;            // false: opens once and stays open
  bool isMetalBox = false;         // opens only with the crowbar
  bool ExtraLocksDoor = false;     // unread
  bool isBroked = false;           // open for good: no player or hunter use
  bool isCantDO = false;           // a last door that refuses the player
  bool isLocked = false;
  bool isLastDoor = false;  // while locked, the first use unlocks and opens it (unless isCantDO)

 private:
  enum class Step { Nothing, Toggle, OneShot, Unlock, Refuse, CrowbarOrMessage };
  Step ChooseStep() const;
  void PlaySound();
};
