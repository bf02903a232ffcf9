#pragma once
// The persistent sound-effect player: the button click and the bite, each cutting off
// whatever the player's source was playing.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Fields.h"

namespace wt {

class SoundManager : public Component {
 public:
  static SoundManager* instance;
  static void describe(Fields& f);

  ClipRef ButtonSound;
  ClipRef BiteSound;

  void onCreate() override;
  void onDestroy() override;

  void ButtonSoundClip();
  void BiteSoundClip();

 private:
  void playNow(const ClipRef& clip);
};

}  // namespace wt
