/*
 * Builds the mixer and, if asked, its device as one resource; the mixer lives on the heap, so the
 * device's reference survives moving the resource.
 */
#include "engine/audio/audio_plugin.hpp"

namespace engine::audio {

AudioOutput::AudioOutput(bool open_device, const AudioDeviceOptions& options)
    : mixer_(std::make_unique<Mixer>()),
      device_(open_device ? std::make_unique<AudioDevice>(*mixer_, options) : nullptr) {}

AudioDevice::Output AudioOutput::output() const noexcept {
  return device_ ? device_->output() : AudioDevice::Output::None;
}

void AudioPlugin::build(app::App& app) { app.insert_resource(AudioOutput(open_device, device)); }

}  // namespace engine::audio
