#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class AudioSource;
}
class EnemyAIMom;
class EnemyAIVorna;

// The player's heart: silent while nobody hunts, it rises while a hunter sees the
// player (louder and faster, up to maxPitch times its resting rate) and calms down
// slowly after. Plays the looping audio source on its own object.
class Heartbeat : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<Heartbeat>& t);
  void Start() override;
  void Update() override;

  ash::Ref<EnemyAIMom> Mom;      // may be empty
  ash::Ref<EnemyAIVorna> Vorna;  // may be empty (she does not always take part)
  float riseSeconds = 2.5f;      // from calm to racing while seen
  float fallSeconds = 8.0f;      // from racing back to calm
  float maxVolume = 0.9f;
  float maxPitch = 1.7f;  // 75 beats a minute at rest, about 130 at the worst

  float level() const { return level_; }

 private:
  ash::AudioSource* source_ = nullptr;
  float level_ = 0;  // 0 calm .. 1 racing
};
