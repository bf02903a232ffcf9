/*
 * Keeps the clamped group volumes and the mute flag, and has the registered sources recompute
 * their loudness on each change.
 */
#include "engine/audio/AudioMix.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace wt {

void AudioMix::setVolume(AudioGroup group, float volume) {
  volumes_[index(group)] = std::clamp(volume, 0.f, 1.f);
  reapply();
}

void AudioMix::setMuted(bool muted) {
  muted_ = muted;
  reapply();
}

// The list holds bare pointers, so a source must be removed before it is destroyed.
void AudioMix::add(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioMix::remove(AudioSource* source) { std::erase(sources_, source); }

void AudioMix::reapply() const {
  for (AudioSource* s : sources_) s->applyVolume();
}

}  // namespace wt
