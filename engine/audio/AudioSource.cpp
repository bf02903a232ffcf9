#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {

void AudioSource::describe(Fields& f) {
  f.field("clip", &AudioSource::clip).field("volume", &AudioSource::volume).field("playOnStart", &AudioSource::playOnStart);
}

AudioDevice* AudioSource::device() const { return runtime().service<AudioDevice>(); }

void AudioSource::start() {
  if (playOnStart) play();
}

void AudioSource::setClip(ClipRef c) {
  stop();
  clip = std::move(c);
}

void AudioSource::play() {
  AudioDevice* d = device();
  if (!d || !clip || !activeAndEnabled()) return;
  if (channel_ < 0) channel_ = d->openChannel();
  d->play(channel_, *clip, std::clamp(volume, 0.f, 1.f));
  if (d->onPlay) d->onPlay(object().name(), clip->path);
}

void AudioSource::stop() {
  if (AudioDevice* d = device(); d && channel_ >= 0) d->stop(channel_);
}

bool AudioSource::isPlaying() const {
  AudioDevice* d = device();
  return d && channel_ >= 0 && activeAndEnabled() && d->isPlaying(channel_);
}

void AudioSource::setVolume(float v) {
  volume = std::clamp(v, 0.f, 1.f);
  if (AudioDevice* d = device(); d && channel_ >= 0) d->setVolume(channel_, volume);
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
  if (AudioDevice* d = device(); d && channel_ >= 0) {
    d->stop(channel_);
    d->closeChannel(channel_);
  }
  channel_ = -1;
}

void AudioSource::dumpState(nlohmann::json& out) const { out["playing"] = isPlaying(); }

}  // namespace wt
