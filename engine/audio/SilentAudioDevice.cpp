/*
 * Simulates playback by comparing the clock with an end time kept per channel, where a channel
 * number is an index into channels_ and closed slots are reused before the vector grows.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace wt {

int SilentAudioDevice::openChannel() {
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (!channels_[i].open) {
      channels_[i] = {true, -1};
      return static_cast<int>(i);
    }
  }
  channels_.push_back({true, -1});
  return static_cast<int>(channels_.size() - 1);
}

void SilentAudioDevice::closeChannel(int channel) {
  if (channel >= 0 && channel < static_cast<int>(channels_.size())) channels_[channel] = {};
}

void SilentAudioDevice::play(int channel, const AudioClip& clip, float) {
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
  // A clip of 1.5 s started at 10 s counts as playing until 11.5 s; playing again replaces the end
  // time.
  channels_[channel].endsAt = clock_() + clip.length;
}

void SilentAudioDevice::stop(int channel) {
  if (channel >= 0 && channel < static_cast<int>(channels_.size())) channels_[channel].endsAt = -1;
}

bool SilentAudioDevice::isPlaying(int channel) const {
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return false;
  return clock_() < channels_[channel].endsAt;
}

}  // namespace wt
