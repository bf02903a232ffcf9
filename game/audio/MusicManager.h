#pragma once
// The persistent music player: plays the playlist's current song and restarts it when it
// ends; moves on only when asked.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Fields.h"

namespace wt {

class AudioSource;

class MusicManager : public Component {
 public:
  static MusicManager* instance;
  static void describe(Fields& f);

  std::vector<ClipRef> songs;
  int currentSong = 0;

  void onCreate() override;
  void update() override;
  void onDestroy() override;

  void changeMusic();
  void pauseMusic();
  void resumeMusic();
  void StopWatchSound();
  void backgroundSound();

  AudioSource& source() const;

 private:
  void playSong(int index);
};

}  // namespace wt
