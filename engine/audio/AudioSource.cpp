/*
 * Plays one clip at a time through a device channel that is opened on the first play and kept
 * until onDestroy. Volume changes made on the source or in the mix both end in applyVolume, which
 * sends the device the combined volume. Without a device, play and stop do nothing and isPlaying
 * is false.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {

void AudioSource::describe(Fields& f) {
  f.field("clip", &AudioSource::clip).field("volume", &AudioSource::volume).field("playOnStart", &AudioSource::playOnStart)
      .field("group", &AudioSource::group);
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
  if (channel_ < 0) {
    channel_ = d->openChannel();
    d->mix().add(this);
  }
  d->play(channel_, *clip, effectiveVolume());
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
  applyVolume();
}

AudioGroup AudioSource::audioGroup() const { return group == "music" ? AudioGroup::Music : AudioGroup::Effects; }

float AudioSource::effectiveVolume() const {
  const AudioDevice* d = device();
  // The public volume field can be written without setVolume, so it is clamped here too. At volume
  // 0.8 with a group gain of 0.5, the device gets 0.4.
  const float own = std::clamp(volume, 0.f, 1.f);
  return d ? own * d->mix().gain(audioGroup()) : own;
}

void AudioSource::applyVolume() {
  if (AudioDevice* d = device(); d && channel_ >= 0) d->setVolume(channel_, effectiveVolume());
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
  if (AudioDevice* d = device(); d && channel_ >= 0) {
    d->stop(channel_);
    d->closeChannel(channel_);
    d->mix().remove(this);
  }
  // Back to -1 so that later calls cannot reach a closed channel, which the device may have given
  // to another source.
  channel_ = -1;
}

void AudioSource::dumpState(nlohmann::json& out) const { 
  out["playing"] = isPlaying();
  out["effectiveVolume"] = effectiveVolume();
}

}  // namespace wt
