#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AlMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

using namespace ash;

namespace {

// SDL's dummy output consumes sound in real time on its own thread, like a sound card:
// the device thread renders the mix and the end of a clip comes back from it.
TEST(SdlAudioDevice, DeviceThreadPlaysAClipToItsEnd) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WorldOptions options;
  options.headless = false;
  World world(options);
  auto* audio = world.GetSystem<AudioSystem>();
  if (!audio->usingDevice()) GTEST_SKIP() << "this SDL has no dummy audio driver";
  auto* source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  source->clip = AudioClip::FromSamples(std::vector<float>(2400, 0.2f), 48000);  // 50 ms
  source->Play();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool heard = false;
  while (source->isPlaying() && std::chrono::steady_clock::now() < deadline) {
    world.Step(1.0f / 60);
    heard = heard || audio->mixer()->framesRendered() > 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(heard);
  EXPECT_TRUE(audio->recorder().events().empty());

  // Paused, the mix holds (after its few milliseconds of fade): a clip neither advances
  // nor ends until resumed.
  source->clip = AudioClip::FromSamples(std::vector<float>(9600, 0.2f), 48000);  // 200 ms
  source->Play();
  audio->Pause();
  for (int i = 0; i < 60; ++i) {
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(source->isPlaying());
  audio->Resume();
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (source->isPlaying() && std::chrono::steady_clock::now() < deadline) {
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
