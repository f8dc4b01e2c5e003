/*
 * Claims the process's single sound output and has SDL's audio thread pull blocks from the mixer.
 * The constructor tries the requested driver, then the dummy one, then sets the mixer to discard.
 * Its flags record what was acquired, and the destructor undoes just that.
 */
#include "engine/audio/audio_device.hpp"

#include <atomic>
#include <cstring>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include <spdlog/spdlog.h>

namespace engine::audio {

namespace {

// SDL2_mixer has one output for the whole process.
std::atomic<bool> g_output_taken{false};

void SDLCALL mix_callback(void* user_data, Uint8* stream, int length) {
  auto* mixer = static_cast<Mixer*>(user_data);
  if (length <= 0) return;
  // `length` is in bytes: 1024 stereo frames arrive as 8192 bytes, or 2048 floats.
  mixer->render(std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)));
}

bool current_driver_is(const char* name) {
  const char* current = SDL_GetCurrentAudioDriver();
  return current != nullptr && std::strcmp(current, name) == 0;
}

}  // namespace

AudioDevice::AudioDevice(Mixer& mixer, const AudioDeviceOptions& options) : mixer_(mixer) {
  // The exchange tests and claims in one step, so two devices cannot both win. The loser leaves
  // `holds_output_` false, and its destructor then leaves the owner's claim alone.
  if (g_output_taken.exchange(true)) {
    spdlog::warn("audio: the sound output is already in use; this audio device stays silent");
    mixer_.set_discard(true);
    return;
  }
  holds_output_ = true;
  const int buffer_frames = options.buffer_frames > 0 ? options.buffer_frames : 1024;

  subsystem_ref_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  bool driver_ready = subsystem_ref_;
  if (!options.driver.empty()) {
    driver_ready = SDL_AudioInit(options.driver.c_str()) == 0;
    // With a subsystem reference held, SDL_QuitSubSystem does the shutdown; SDL_AudioQuit is
    // needed only without one.
    driver_started_ = !subsystem_ref_;
  }
  // Why the sound device could not be used, logged once with what happens instead.
  std::string reason;
  if (!driver_ready) reason = std::string("cannot start the audio driver: ") + SDL_GetError();

  if (driver_ready && open_output(buffer_frames)) {
    output_ = current_driver_is("dummy") ? Output::Dummy : Output::Device;
    spdlog::info("audio: output on driver '{}'", SDL_GetCurrentAudioDriver());
    return;
  }
  if (driver_ready) reason = std::string("no sound device could be opened: ") + Mix_GetError();

  if (!current_driver_is("dummy")) {
    if (SDL_AudioInit("dummy") == 0) {
      driver_started_ = driver_started_ || !subsystem_ref_;
      if (open_output(buffer_frames)) {
        output_ = Output::Dummy;
        spdlog::warn("audio: {}; running silent", reason);
        return;
      }
    }
  }
  spdlog::warn("audio: {}; no silent output could be opened either ({}); sounds are discarded", reason,
               SDL_GetError());
  output_ = Output::None;
  mixer_.set_discard(true);
}

bool AudioDevice::open_output(int buffer_frames) {
  if (Mix_OpenAudioDevice(static_cast<int>(mixer_.sample_rate()), AUDIO_F32SYS, static_cast<int>(kOutputChannels),
                          buffer_frames, nullptr, 0) != 0) {
    return false;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // `mix_callback` treats the stream as floats at the mixer's rate, so any other format must be
  // refused before the hook is set.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate != static_cast<int>(mixer_.sample_rate()) ||
      format != AUDIO_F32SYS || channels != static_cast<int>(kOutputChannels)) {
    spdlog::warn("audio: the output opened in an unexpected format ({} Hz, format {:#x}, {} channels)", rate, format,
                 channels);
    Mix_CloseAudio();
    return false;
  }
  Mix_HookMusic(mix_callback, &mixer_);
  return true;
}

AudioDevice::~AudioDevice() {
  if (!holds_output_) return;
  if (output_ != Output::None) {
    // Unhooked before closing, while the mixer still exists, so no later block reaches it.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
  }
  if (subsystem_ref_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else if (driver_started_) {
    SDL_AudioQuit();
  }
  // Released last, so another device cannot claim the output while this one is still closing.
  g_output_taken.store(false);
}

}  // namespace engine::audio
