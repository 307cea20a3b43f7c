#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// SDL's disk output is a card that writes what it is fed to a file, in real time: a
// pause fades the sound out and feeds silence, resuming fades it back in, and nowhere
// does the wave jump (a card paused at once stops on whatever sample it had).
TEST(SdlAudioDevice, APauseFadesTheCardsSoundOutAndBackInWithoutAJump) {
  const std::string file = ::testing::TempDir() + "ash-disk-audio-" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    WorldOptions options;
    options.headless = false;
    World world(options);
    auto* audio = world.GetSystem<AudioSystem>();
    if (!audio->usingDevice()) GTEST_SKIP() << "this SDL has no disk audio driver";
    auto* source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
    std::vector<float> wave(48000);  // 480 Hz, whole waves: the loop has no seam of its own
    for (size_t i = 0; i < wave.size(); ++i)
      wave[i] = 0.3f * std::sin(2 * 3.14159265f * float(i % 100) / 100);
    source->clip = AudioClip::FromSamples(wave, 48000);
    source->loop = true;
    source->Play();
    auto run = [&](double seconds) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (std::chrono::steady_clock::now() < until) {
        world.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    };
    run(0.4);
    audio->Pause();
    run(0.4);
    audio->Resume();
    run(0.4);
  }  // the device closes: the file is whole
  std::ifstream in(file, std::ios::binary);
  std::vector<float> out((std::filesystem::file_size(file)) / sizeof(float));
  in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * sizeof(float)));
  std::filesystem::remove(file);
  size_t first = 0;  // the first frame of sound
  while (first < out.size() / 2 && std::fabs(out[2 * first]) < 0.1f) ++first;
  ASSERT_LT(first, out.size() / 2) << "nothing was heard";
  float jump = 0;
  size_t silentFrom = 0, silentLongest = 0, resumedAt = 0;
  for (size_t f = first + 1; f < out.size() / 2; ++f) {
    jump = std::max(jump, std::fabs(out[2 * f] - out[2 * f - 2]));
    if (out[2 * f] != 0 || out[2 * f + 1] != 0) {
      if (f - silentFrom > silentLongest) silentLongest = f - silentFrom, resumedAt = f;
      silentFrom = f + 1;
    }
  }
  EXPECT_LT(jump, 0.03f) << "the wave itself moves up to 0.019 a frame";
  EXPECT_GT(silentLongest, 48000u / 5) << "silence while paused";
  float after = 0;
  for (size_t f = resumedAt; f < out.size() / 2; ++f) after = std::max(after, std::fabs(out[2 * f]));
  EXPECT_GT(after, 0.2f) << "heard again once resumed";
}

}  // namespace
