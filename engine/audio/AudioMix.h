#pragma once
// The player's loudness settings over every audio source: a volume for the music and one for
// the effects (0..1 each) and a mute switch. A source plays at its own volume times its
// group's gain, so callers keep setting the volumes their screens choose (0.2 during play,
// 1 on the pause panel) and the setting scales them. A change reaches sources already playing.
#include <vector>

namespace wt {

class AudioSource;

enum class AudioGroup { Effects, Music };

class AudioMix {
 public:
  void setVolume(AudioGroup group, float volume);  ///< [Limit: clamped to 0..1]
  float volume(AudioGroup group) const { return volumes_[index(group)]; }
  void setMuted(bool muted);
  bool muted() const { return muted_; }
  // What a source of the group is multiplied by: 0 while muted.
  float gain(AudioGroup group) const { return muted_ ? 0.f : volume(group); }

  // Sources holding a device channel, so that a change is heard at once.
  void add(AudioSource* source);
  void remove(AudioSource* source);

 private:
  static int index(AudioGroup group) { return group == AudioGroup::Music ? 1 : 0; }
  void reapply() const;

  float volumes_[2] = {1.f, 1.f};
  bool muted_ = false;
  std::vector<AudioSource*> sources_;
};

}  // namespace wt
