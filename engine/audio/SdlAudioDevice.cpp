#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AlMixer.h"

namespace ash {

Result<std::unique_ptr<SdlAudioDevice>> SdlAudioDevice::Open(AlMixer& mixer) {
#ifdef __linux__
  // Without sound hardware only a sound server can play; SDL's ALSA probe would just
  // fill the terminal with ALSA's own complaints.
  if (!std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd"))
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
#endif
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Fail(std::string("SDL audio: ") + SDL_GetError());
  auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(mixer, 0));
  SDL_AudioSpec want{};
  want.freq = mixer.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // ~21 ms at 48 kHz: short enough for footsteps, long enough for a phone
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to what the hardware takes.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    std::string why = std::string("SDL audio: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(why);
  }
  device->device_ = id;
  // SDL cannot tell headphones from speakers; OpenAL Soft's own output can, where the
  // sound server says. The dummy driver has no output to ask about.
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::string(driver) != "dummy" && std::string(driver) != "disk")
    device->headphones_ = AlMixer::DefaultOutputIsHeadphones();
  SDL_PauseAudioDevice(id, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// The mix pauses, not the card: a card stopped at once cuts the sound on whatever
// sample it had, which clicks; the mix fades out first and then feeds it silence.
void SdlAudioDevice::SetPaused(bool paused) { mixer_.SetPaused(paused); }

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  device->mixer_.Render(reinterpret_cast<float*>(stream), size_t(bytes) / (2 * sizeof(float)));
}

}  // namespace ash
