/*
 * Plays two effect clips through the one AudioSource on the same object. Both operations hand
 * their clip to playNow(), which swaps the source's clip and starts it.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SingleInstance.h"

namespace wt {

SoundManager* SoundManager::instance = nullptr;

void SoundManager::describe(Fields& f) {
  f.field("ButtonSound", &SoundManager::ButtonSound).field("BiteSound", &SoundManager::BiteSound);
  f.op("ButtonSoundClip", &SoundManager::ButtonSoundClip).op("BiteSoundClip", &SoundManager::BiteSoundClip);
}

void SoundManager::onCreate() { SingleInstance<SoundManager>::claim(this); }
void SoundManager::onDestroy() { SingleInstance<SoundManager>::release(this); }

// The source is looked up on each call; without one this throws before a clip is set.
void SoundManager::playNow(const ClipRef& clip) {
  AudioSource* s = object().get<AudioSource>();
  if (!s) throw MissingReference("AudioSource");
  s->setClip(clip);
  s->play();
}

void SoundManager::ButtonSoundClip() { playNow(ButtonSound); }
void SoundManager::BiteSoundClip() { playNow(BiteSound); }

}  // namespace wt
