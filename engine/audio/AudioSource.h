#pragma once
// A plain, non-positional audio source: one clip at a time. Setting a clip stops the source
// until the next play; a switched-off (disabled) source reports not playing and its play
// requests have no audible effect. It never loops by itself. It sounds at its volume times
// its group's gain in the device's mix (the player's music or effects setting).
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"
#include "engine/core/Component.h"

namespace wt {

class AudioDevice;

class AudioSource : public Component {
 public:
  static void describe(Fields& f);

  ClipRef clip;
  float volume = 1.f;       // 0..1
  bool playOnStart = false;  // starts the clip before the first frame
  std::string group;         // "music" for songs; anything else plays as an effect

  void setClip(ClipRef c);
  void play();
  void stop();
  bool isPlaying() const;
  void setVolume(float v);
  float getVolume() const { return volume; }
  // The volume the device is given: the source's own times its group's gain.
  float effectiveVolume() const;
  // Hands the device the effective volume again (the mix changed).
  void applyVolume();

  void start() override;
  void onDisable() override;
  void onDestroy() override;
  void dumpState(nlohmann::json& out) const override;

 private:
  AudioDevice* device() const;
  AudioGroup audioGroup() const;
  int channel_ = -1;
};

}  // namespace wt
