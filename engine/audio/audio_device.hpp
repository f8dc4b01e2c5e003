// AudioDevice: plays a Mixer on the machine's sound output.
//
// SDL2_mixer opens SDL's audio device (48 kHz or the mixer's rate, stereo,
// 32-bit float; SDL converts to whatever the hardware wants) and the Mixer
// renders every block inside that audio callback. Opening it also lets
// SDL2_mixer decode MP3 files (decode.hpp).
//
//   auto mixer = std::make_unique<Mixer>();
//   AudioDevice device(*mixer);            // never throws for want of sound
//   device.output();                       // Device, Dummy or None
//
// Where no sound device can be opened, a warning is logged and the device runs
// on SDL's "dummy" driver instead: silent, but time goes on and sounds end as
// they would. If even that fails, the output is None, a second warning is
// logged and the mixer is put in discard mode (every play ends at once).
//
// Only one AudioDevice can hold the output at a time (SDL2_mixer is a single
// global); a second one gets output None with a warning. The mixer must outlive
// the device. Destroying the device stops the callback before returning.
#pragma once

#include <string>

#include "engine/audio/mixer.hpp"

namespace engine::audio {

struct AudioDeviceOptions {
  // SDL audio driver to use ("pulseaudio", "alsa", "dummy", ...); empty = SDL's choice.
  std::string driver;
  // Frames per callback block.
  int buffer_frames = 1024;
};

class AudioDevice {
 public:
  enum class Output { Device, Dummy, None };

  explicit AudioDevice(Mixer& mixer, const AudioDeviceOptions& options = {});
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  Output output() const noexcept { return output_; }

 private:
  bool open_output(int buffer_frames);

  Mixer& mixer_;
  Output output_ = Output::None;
  bool holds_output_ = false;      // this device opened SDL2_mixer
  bool subsystem_ref_ = false;     // SDL_InitSubSystem(SDL_INIT_AUDIO) succeeded
  bool driver_started_ = false;    // we called SDL_AudioInit ourselves
};

}  // namespace engine::audio
