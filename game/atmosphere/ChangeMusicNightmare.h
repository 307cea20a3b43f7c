#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class AudioSource;
}

// With Menu on and "Nightmare" in the store, the clip of its own audio source follows
// the store on creation and every frame; each change of mode restarts the music once.
// With Menu off it only finds its source.
class ChangeMusicNightmare : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<ChangeMusicNightmare>& t);
  // Despite the names (shared with the texture swap), these switch the clip.
  void SetNightmareTextures();
  void SetNormalTextures();

  void Start() override;
  void Update() override;

  // Fields, in declaration order.
  ash::AudioClipPtr Normal;
  ash::AudioClipPtr Nightmare;
  bool Menu = false;
  bool Played = false;               // the nightmare clip has been started
  bool Played2 = false;              // the normal clip has been started
  ash::Ref<ash::AudioSource> Sound;  // found on creation

 private:
  void FollowStore();
};
