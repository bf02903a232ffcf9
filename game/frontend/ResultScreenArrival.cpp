#include "game/frontend/ResultScreenArrival.h"

#include "engine/audio/AudioSource.h"
#include "game/audio/MusicManager.h"
#include "game/frontend/ServiceObjects.h"
#include "game/services/AdsInappManager.h"
#include "game/services/CrossPromotion.h"

namespace wt {

void resultScreenArrival(const Component& screen) {
  MusicManager& music = musicPlayer(screen);
  music.source().setVolume(1.f);
  music.currentSong = 0;
  // A new clip halts the source; the music player starts it again on its next frame.
  music.source().setClip(music.songs.at(music.currentSong));
  crossPromotion(screen).showCPInterstatial();
  adsManager(screen).showInterstitialAd();
}

}  // namespace wt
