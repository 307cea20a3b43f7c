#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"

namespace ash {

AudioSystem::AudioSystem(World& world) : world_(world) {}
AudioSystem::~AudioSystem() = default;
void AudioSystem::Step(FramePhase, World&) {}
void AudioSystem::OnSceneUnloading(World&) {}
void AudioSystem::Pause() { paused_ = true; }
void AudioSystem::Resume() { paused_ = false; }
bool AudioSystem::usingNullDevice() const { return true; }
int AudioSystem::sampleRate() const { return 48000; }
size_t AudioSystem::activeVoices() const { return 0; }
float AudioSystem::lastPeakLeft() const { return 0; }
float AudioSystem::lastPeakRight() const { return 0; }
void AudioSystem::StartVoice(AudioSource&) {}
void AudioSystem::StopVoice(AudioSource&, bool) {}
void AudioSystem::Add(AudioSource&) {}
void AudioSystem::Remove(AudioSource&) {}
void AudioSystem::Add(AudioListener&) {}
void AudioSystem::Remove(AudioListener&) {}
void AudioSystem::UpdateSources(World&) {}
void AudioSystem::CollectFinished(World&) {}

ASH_SYSTEM(AudioSystem, 90);

}  // namespace ash
