// Mixer cost of one device buffer (1024 frames, about 21 ms of sound at 48 kHz) with
// a number of resampled voices; it must stay far below the buffer's own duration.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace ash {

static void BM_MixBuffer(benchmark::State& state) {
  AudioMixer mixer(48000);
  std::vector<float> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * std::sin(float(i) * 0.06f);
  auto clip = AudioClip::FromSamples(tone, 44100);
  const int voices = int(state.range(0));
  for (int v = 0; v < voices; ++v) mixer.Start(uint64_t(v + 1), clip, {0.5f, 0.7f, true});
  mixer.Commit();
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBuffer)->Arg(8)->Arg(32);

}  // namespace ash
