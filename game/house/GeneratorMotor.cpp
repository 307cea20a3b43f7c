#include "game/house/GeneratorMotor.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/house/CodeGenerator.h"

using namespace ash;

void GeneratorMotor::Describe(ash::TypeBuilder<GeneratorMotor>& t) {
  t.Field("Generator", &GeneratorMotor::Generator);
  t.Field("StartUp", &GeneratorMotor::StartUp);
  t.Field("Hum", &GeneratorMotor::Hum);
  t.Field("crossfade", &GeneratorMotor::crossfade);
  t.Field("running", &GeneratorMotor::running);
}

// Runs at every time scale, like the sources themselves: the start-up's clock, not the
// game's, says when the hum takes over.
void GeneratorMotor::Update() {
  if (!running) {
    if (!Generator->gasCanPutted) return;
    AudioSource& hum = *Hum;  // a missing hum is reported before anything sounds
    running = true;
    humVolume_ = hum.volume;
    if (StartUp) StartUp->Play();
  }
  if (humOn_ && Hum->volume >= humVolume_) return;
  double left = 0;
  if (StartUp && StartUp->isPlaying() && StartUp->playingClip())
    left = StartUp->playingClip()->length() - StartUp->time();
  if (left > crossfade) return;
  RaiseHum(left);
}

void GeneratorMotor::RaiseHum(double startUpLeft) {
  AudioSource& hum = *Hum;
  const double share = crossfade > 0 ? std::clamp(1 - startUpLeft / crossfade, 0.0, 1.0) : 1.0;
  hum.volume = float(humVolume_ * share);
  if (!humOn_) {
    humOn_ = true;
    hum.gameObject().SetActive(true);
  }
}
