// The audio frame on the main thread (listener, 32 moving sources, occlusion rays
// through the walls of a room, reverb zones), the share of one core that the mixing
// thread needs for the same 32 voices with the room's reverb, and the limiter's part
// of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AlMixer.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/audio/ReverbZone.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

namespace ash {

namespace {

constexpr int kSources = 32;

struct House {
  World world;
  AudioSystem& audio = *world.GetSystem<AudioSystem>();
  std::vector<GameObject*> speakers;
  GameObject* ears = nullptr;

  House() {
    Log::SetEchoToStderr(false);
    if (!audio.StartCapture()) throw std::runtime_error("no OpenAL Soft loopback mix");
    // Four walls round the listener, so every ray has something to hit.
    for (int i = 0; i < 4; ++i) {
      GameObject* wall = world.CreateObject("Wall" + std::to_string(i));
      const float a = float(i) * 1.5707963f;
      wall->transform().SetPosition({6 * std::sin(a), 1.5f, 6 * std::cos(a)});
      wall->transform().SetEulerAngles({0, float(i) * 90, 0});
      wall->AddComponent<BoxCollider>()->size = {14, 3, 0.2f};
    }
    GameObject* zone = world.CreateObject("Room");
    auto* z = zone->AddComponent<ReverbZone>();
    z->preset = "WoodenRoom";
    z->size = {12, 3, 12};
    ears = world.CreateObject("Camera");
    ears->AddComponent<AudioListener>();
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.02f * std::sin(float(i) * 0.06f);
    auto clip = AudioClip::FromSamples(tone, 44100);
    for (int i = 0; i < kSources; ++i) {
      GameObject* o = world.CreateObject("Speaker" + std::to_string(i));
      auto* s = o->AddComponent<AudioSource>();
      s->clip = clip;
      s->loop = true;
      s->spatial = true;
      s->maxDistance = 40;
      s->Play();
      speakers.push_back(o);
    }
    world.Step(1.0f / 60);
  }

  void Move(int frame) {
    const float t = float(frame) / 60;
    ears->transform().SetEulerAngles({0, 20 * t, 0});
    for (int i = 0; i < kSources; ++i) {
      const float a = float(i) * 0.196f + 0.3f * t;
      const float r = i % 2 ? 3.0f : 9.0f;  // half inside the room, half behind its walls
      speakers[size_t(i)]->transform().SetPosition({r * std::sin(a), 1.2f, r * std::cos(a)});
    }
  }
};

void BM_AudioMainThreadFrame(benchmark::State& state) {
  House h;
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    h.Move(frame++);
    state.ResumeTiming();
    h.audio.StepMainThread(1.0f / 60);
  }
  state.counters["voices"] = double(h.audio.activeVoices());
}
BENCHMARK(BM_AudioMainThreadFrame)->Unit(benchmark::kMicrosecond);

// The mixing thread: one 1024-frame buffer (21.3 ms of sound) with 32 voices and the
// reverb; "cpu_share" is the fraction of a core that keeps up with real time.
void BM_AudioMixingThread(benchmark::State& state) {
  House h;
  h.Move(0);
  h.audio.StepMainThread(1.0f / 60);
  std::vector<float> out(2 * 1024);
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    h.audio.mixer()->Render(out.data(), 1024);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["cpu_share"] = seconds / (double(state.iterations()) * 1024.0 / AudioSystem::kOutputRate);
}
BENCHMARK(BM_AudioMixingThread)->Unit(benchmark::kMicrosecond);

// The limiter alone on 1024-frame buffers of a chase's worst: blows past the ceiling
// every few hundred frames, so its gain is always on the move.
void BM_AudioLimiter(benchmark::State& state) {
  PeakLimiter limiter(AlMixer::kCeiling, int(AlMixer::kLookaheadSeconds * AudioSystem::kOutputRate), 1920);
  std::vector<float> loud(2 * 1024 * 16), out(2 * 1024);
  for (size_t f = 0; f < loud.size() / 2; ++f)
    loud[2 * f] = loud[2 * f + 1] = (f % 700 < 60 ? 1.6f : 0.4f) * std::sin(0.07f * float(f));
  size_t at = 0;
  double seconds = 0;
  for (auto _ : state) {
    std::copy_n(loud.begin() + std::ptrdiff_t(at), out.size(), out.begin());
    auto start = std::chrono::steady_clock::now();
    limiter.Process(out.data(), 1024);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(out.data());
    at = (at + out.size()) % loud.size();
  }
  state.counters["cpu_share"] = seconds / (double(state.iterations()) * 1024.0 / AudioSystem::kOutputRate);
}
BENCHMARK(BM_AudioLimiter)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace ash
