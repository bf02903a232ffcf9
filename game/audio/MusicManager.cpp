/*
 * Plays songs from a list through the AudioSource on the same object. While there are songs,
 * update() starts the current one again whenever the source is silent, and changeMusic() steps the
 * index; both end in playSong(), which ignores an index outside the list.
 */
#include "game/audio/MusicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SingleInstance.h"

namespace wt {

MusicManager* MusicManager::instance = nullptr;

void MusicManager::describe(Fields& f) {
  f.field("songs", &MusicManager::songs).field("currentSong", &MusicManager::currentSong);
  f.op("changeMusic", &MusicManager::changeMusic)
      .op("pauseMusic", &MusicManager::pauseMusic)
      .op("resumeMusic", &MusicManager::resumeMusic)
      .op("StopWatchSound", &MusicManager::StopWatchSound)
      .op("backgroundSound", &MusicManager::backgroundSound);
}

AudioSource& MusicManager::source() const {
  AudioSource* s = object().get<AudioSource>();
  if (!s) throw MissingReference("AudioSource");
  return *s;
}

void MusicManager::onCreate() { SingleInstance<MusicManager>::claim(this); }
void MusicManager::onDestroy() { SingleInstance<MusicManager>::release(this); }

void MusicManager::playSong(int index) {
  if (index < 0 || index >= static_cast<int>(songs.size())) return;
  AudioSource& s = source();
  s.setClip(songs[index]);
  s.play();
}

void MusicManager::update() {
  // A song that ended starts again from its beginning; the playlist does not advance.
  if (songs.empty() || source().isPlaying()) return;
  // Brings any index into range: with 3 songs, 7 becomes 1, while -1 stays -1 under % and becomes
  // 2 below.
  currentSong %= static_cast<int>(songs.size());
  if (currentSong < 0) currentSong += static_cast<int>(songs.size());
  playSong(currentSong);
}

void MusicManager::changeMusic() {
  if (songs.empty()) return;
  source().stop();
  if (currentSong < static_cast<int>(songs.size()) - 1) {
    ++currentSong;
  } else {
    currentSong = 0;
  }
  playSong(currentSong);
}

void MusicManager::pauseMusic() { source().setEnabled(false); }
void MusicManager::resumeMusic() { source().setEnabled(true); }
// Leaves currentSong alone, so when song 1 ends update() goes back to the current song. With fewer
// than two songs nothing happens.
void MusicManager::StopWatchSound() { playSong(1); }
void MusicManager::backgroundSound() { playSong(0); }

}  // namespace wt
