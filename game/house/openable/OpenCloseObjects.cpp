/*
 * Runs an openable object from the player's look to the clip, its sound and the wait before the
 * next use. OpenMe asks WouldOpen, which casts the ray and checks the use flags, then acts on the
 * step that ChooseStep derives from the lock and box flags. MomOpen skips those checks and goes
 * straight to PlayAnimation. State lives in the flags: isOpen selects clip and sound, canUs blocks
 * use for a while, and isBroked blocks the player's use for good. Start must run first, as it
 * finds the components and turns isOpen round.
 */
#include "game/house/openable/OpenCloseObjects.h"

#include <stdexcept>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/house/openable/InteractionRay.h"

using namespace ash;

void OpenCloseObjects::Describe(ash::TypeBuilder<OpenCloseObjects>& t) {
  t.Field("Camera", &OpenCloseObjects::Camera);
  t.Field("Open", &OpenCloseObjects::Open);
  t.Field("Close", &OpenCloseObjects::Close);
  t.Field("LockedSound", &OpenCloseObjects::LockedSound);
  t.Field("Text", &OpenCloseObjects::Text);
  t.Field("KeyUsedText", &OpenCloseObjects::KeyUsedText);
  t.Field("activationDistance", &OpenCloseObjects::activationDistance);
  t.Field("openAnimationName", &OpenCloseObjects::openAnimationName);
  t.Field("closeAnimationName", &OpenCloseObjects::closeAnimationName);
  t.Field("interactableTag", &OpenCloseObjects::interactableTag);
  t.Field("PlayerLayer", &OpenCloseObjects::PlayerLayer);
  t.Field("KeysT", &OpenCloseObjects::KeysT);
  t.Field("Crowbar", &OpenCloseObjects::Crowbar);
  t.Field("sesKaynagi", &OpenCloseObjects::sesKaynagi);
  t.Field("doorAnimator", &OpenCloseObjects::doorAnimator);
  t.Field("isOpen", &OpenCloseObjects::isOpen);
  t.Field("canUs", &OpenCloseObjects::canUs);
  t.Field("canUs2", &OpenCloseObjects::canUs2);
  t.Field("Obje", &OpenCloseObjects::Obje);
  t.Field("canClose", &OpenCloseObjects::canClose);
  t.Field("isMetalBox", &OpenCloseObjects::isMetalBox);
  t.Field("ExtraLocksDoor", &OpenCloseObjects::ExtraLocksDoor);
  t.Field("isBroked", &OpenCloseObjects::isBroked);
  t.Field("isCantDO", &OpenCloseObjects::isCantDO);
  t.Field("isLocked", &OpenCloseObjects::isLocked);
  t.Field("isLastDoor", &OpenCloseObjects::isLastDoor);
  t.Operation("OpenMe", &OpenCloseObjects::OpenMe);
  t.Operation("MomOpen", &OpenCloseObjects::MomOpen);
  t.Operation("PlayAnimation", &OpenCloseObjects::PlayAnimation);
  t.Operation("PlayAnimation2", &OpenCloseObjects::PlayAnimation2);
  t.Operation("CanUse", &OpenCloseObjects::CanUse);
  t.Operation("CanUse2", &OpenCloseObjects::CanUse2);
  t.Operation("CanUse3", &OpenCloseObjects::CanUse3);
}

namespace {
constexpr const char* kUntagged = "Untagged";
constexpr float kRefusalSeconds = 2.5f;
constexpr float kMessageSeconds = 2.0f;
}  // namespace

// An object placed closed has isOpen false, which becomes true here, so its first toggle plays the
// opening clip.
void OpenCloseObjects::Start() {
  // Scenes author the pose ("placed open"); from here on the flag means "the next use opens".
  isOpen = !isOpen;
  Obje = &gameObject();
  doorAnimator = GetComponent<Animation>();
  sesKaynagi = GetComponent<AudioSource>();
}

// Derives the step from the flags alone and changes nothing, so WouldOpen and OpenMe get the same
// answer within one use. For example, a locked last door with isCantDO false gives Unlock; once
// isLocked is cleared, the same door gives Toggle if canClose is set, else OneShot.
OpenCloseObjects::Step OpenCloseObjects::ChooseStep() const {
  if (!isLocked && !isMetalBox) return canClose ? Step::Toggle : Step::OneShot;
  if (!isLocked) return Step::Nothing;  // an unlocked box: nothing opens it
  if (isMetalBox) return canClose ? Step::Nothing : Step::CrowbarOrMessage;
  if (!isLastDoor) return Step::Nothing;  // a plain locked door is for the hunters only
  if (!isCantDO) return Step::Unlock;
  return canClose ? Step::Refuse : Step::Nothing;
}

bool OpenCloseObjects::WouldOpen() const {
  RaycastHit hit;
  if (!CastInteractionRay(Camera->transform(), AllButPlayerLayer(world()), hit)) return false;
  // Identity is compared, not a tag, so an object in front blocks the use of one behind it.
  if (&hit.gameObject() != Obje.Get()) return false;
  if (!canUs || isBroked) return false;
  const Step step = ChooseStep();
  // canUs2 matters to the one-shot only; the other steps ignore it.
  return step != Step::Nothing && (step != Step::OneShot || canUs2);
}

void OpenCloseObjects::OpenMe() {
  if (!WouldOpen()) return;

  switch (ChooseStep()) {
    // WouldOpen has already turned this step away; the case keeps the switch complete.
    case Step::Nothing:
      return;
    case Step::Toggle:
      if (isOpen) {
        // Changed before PlayAnimation, because the sound is picked from the new value.
        isOpen = false;
        PlayAnimation(openAnimationName);
      } else {
        isOpen = true;
        PlayAnimation(closeAnimationName);
      }
      return;
    case Step::OneShot:
      // The tag goes as the object opens for good. The ray test above does not read tags, so the
      // block on further use comes from isBroked.
      gameObject().SetTag(kUntagged);
      PlayAnimation2(openAnimationName);
      return;
    case Step::Unlock:
      // The door opens, so the flag says the next use closes it: the unlock sounds as a
      // toggle's opening does, and the next toggle does not replay the opening clip.
      isOpen = false;
      isLocked = false;
      canUs = false;
      gameObject().SetTag(kUntagged);
      PlayAnimation(openAnimationName);
      return;
    case Step::Refuse:
      // A refusal plays no clip, so the pause is a fixed time after which CanUse2 gives use back.
      canUs = false;
      Invoke("CanUse2", kRefusalSeconds);
      return;
    case Step::CrowbarOrMessage:
      // Having the crowbar is read from whether its object is active at the moment of use.
      if (Crowbar->activeSelf()) {
        gameObject().SetTag(kUntagged);
        canUs = false;
        PlayAnimation2(openAnimationName);
        isLocked = false;
      } else {
        Text->SetActive(true);
        // canUs stays true here, so another use during the message shows it again and schedules
        // one more hide.
        Invoke("CanUse3", kMessageSeconds);
      }
      return;
  }
}

// Neither WouldOpen nor ChooseStep is consulted, so distance, locks and canUs play no part.
// isLocked is left as it was.
void OpenCloseObjects::MomOpen() {
  isOpen = !isOpen;
  PlayAnimation(openAnimationName);
}

// Reads isOpen at the moment of the call, so a caller that changes the flag must do so first.
void OpenCloseObjects::PlaySound() {
  sesKaynagi->clip = isOpen ? Open : Close;
  sesKaynagi->Play();
}

void OpenCloseObjects::PlayAnimation(const std::string& animationName) {
  PlaySound();
  doorAnimator->Play(animationName);
  canUs = false;
  // Without the clip there is no length to wait for: the object stays unusable.
  if (!doorAnimator->GetClip(animationName))
    throw std::runtime_error(Str("no clip '", animationName, "' to time the re-enable"));
  // The wait equals the clip's length: a 1.5 second clip gives use back 1.5 seconds after it
  // starts.
  Invoke("CanUse", doorAnimator->ClipLength(animationName));
}

void OpenCloseObjects::PlayAnimation2(const std::string& animationName) {
  PlaySound();
  // This flag makes the opening final. A CanUse still pending from an earlier PlayAnimation may
  // set canUs and canUs2 again, but WouldOpen keeps returning false while isBroked is set.
  isBroked = true;
  doorAnimator->Play(animationName);
  canUs2 = false;
}

// Ends the wait begun by PlayAnimation, whether the player or a hunter started it.
void OpenCloseObjects::CanUse() {
  KeyUsedText->SetActive(false);
  Text->SetActive(false);
  canUs = true;
  canUs2 = true;
}

// Ends a refusal. canUs2 is left alone, since refusing does not use up the one-shot opening.
void OpenCloseObjects::CanUse2() {
  KeyUsedText->SetActive(false);
  Text->SetActive(false);
  canUs = true;
}

// Ends the crowbar message, which never took canUs away.
void OpenCloseObjects::CanUse3() {
  KeyUsedText->SetActive(false);
  Text->SetActive(false);
}
