#pragma once
// The sound output of the windowed game (SDL2_mixer): one mixer channel per audio source, and
// each clip file decoded once and kept. SDL_AUDIODRIVER chooses the driver ("dummy" and
// "disk" work without a sound card). The mixer is process-wide: open one device at a time.
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace wt {

class MixerAudioDevice : public AudioDevice {
 public:
  // nullptr and a reason when no output can be opened.
  static std::unique_ptr<MixerAudioDevice> open(std::string* error = nullptr);
  ~MixerAudioDevice() override;
  // For a game that is quitting: silent at once, closed on a thread of its own, as closing waits
  // for SDL to let the last buffers drain (about 50 ms) and nothing is left to hear them. SDL's
  // audio stays started. A later open waits for the close.
  static void closeInBackground(std::unique_ptr<MixerAudioDevice> device);
  MixerAudioDevice(const MixerAudioDevice&) = delete;
  MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

  int openChannel() override;
  void closeChannel(int channel) override;
  void play(int channel, const AudioClip& clip, float volume) override;
  void stop(int channel) override;
  void setVolume(int channel, float volume) override;  // 0..1
  // True until the clip has been played to its end (or stopped).
  bool isPlaying(int channel) const override;

  // Clip files decoded so far.
  size_t cachedClipCount() const;
  // The last clip problem (cannot decode or play it); empty while there was none.
  const std::string& lastError() const;

 private:
  struct Impl;
  explicit MixerAudioDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wt
