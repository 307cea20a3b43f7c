#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class AudioSource;
}
class CodeGenerator;

// The generator's engine: once the can is in its tank it turns over and starts (the
// start-up sound), then runs for the rest of the scene (the hum's loop, on an object
// that waits inactive). The hum comes in over the start-up's last `crossfade` seconds,
// timed by the start-up's own clock, so a pause or a slow motion keeps the two in step.
class GeneratorMotor : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<GeneratorMotor>& t);

  void Update() override;

  // Fields, in declaration order.
  ash::Ref<CodeGenerator> Generator;   // fuelled when its gasCanPutted is raised
  ash::Ref<ash::AudioSource> StartUp;  // optional: without it the hum starts at once
  ash::Ref<ash::AudioSource> Hum;      // looping, playing on awake, its object inactive
  float crossfade = 0.3f;              // seconds of the start-up's end the hum rises over
  bool running = false;                // runtime: started (it never stops)

 private:
  // Sets the hum's level for the start-up's time left, activating it on the first call.
  void RaiseHum(double startUpLeft);
  float humVolume_ = 1;  // the hum's own volume in the scene, reached as the start-up ends
  bool humOn_ = false;
};
