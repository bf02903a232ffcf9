#pragma once
// Where audio sources play: one channel per source. The silent device plays nothing but keeps
// honest time, so a clip is "playing" for its real length in unscaled time.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioMix.h"

namespace wt {

struct AudioClip;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int openChannel() = 0;
  virtual void closeChannel(int channel) = 0;
  virtual void play(int channel, const AudioClip& clip, float volume) = 0;
  virtual void stop(int channel) = 0;
  virtual void setVolume(int channel, float volume) = 0;
  virtual bool isPlaying(int channel) const = 0;

  // Told about every clip that starts (the trace writes a "sound" line from it).
  std::function<void(const std::string& source, const std::string& clip)> onPlay;

  // The player's volume settings, applied by every source that plays here.
  AudioMix& mix() { return mix_; }
  const AudioMix& mix() const { return mix_; }

 private:
  AudioMix mix_;
};

class SilentAudioDevice : public AudioDevice {
 public:
  // `clock` gives real seconds (the runtime's unscaled time).
  explicit SilentAudioDevice(std::function<double()> clock) : clock_(std::move(clock)) {}
  int openChannel() override;
  void closeChannel(int channel) override;
  void play(int channel, const AudioClip& clip, float volume) override;
  void stop(int channel) override;
  void setVolume(int, float) override {}
  bool isPlaying(int channel) const override;

 private:
  struct Channel {
    bool open = false;
    double endsAt = -1;
  };
  std::function<double()> clock_;
  std::vector<Channel> channels_;
};

}  // namespace wt
