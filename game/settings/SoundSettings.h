#pragma once
// The sound settings panel: music and effects volume (0-100 %) and a mute switch, heard at once
// and stored, so the next start plays at the same loudness. The volumes scale what the screens
// set (the quiet music during play, the full music on the pause panel); they never replace it.
// Lives on a persistent object; the main menu's sound button opens its panel.
#include "engine/scene/Fields.h"

namespace wt {

class AudioMix;
class Slider;
class Text;

class SoundSettings : public Component {
 public:
  static void describe(Fields& f);

  static constexpr const char* kMusicKey = "MusicVolume";      ///< integer percent, 100 when absent
  static constexpr const char* kEffectsKey = "EffectsVolume";  ///< integer percent, 100 when absent
  static constexpr const char* kMutedKey = "SoundMuted";       ///< integer 0/1

  Ref<SceneObject> Panel;     ///< Hidden until opened.
  Ref<Slider> MusicSlider;
  Ref<Slider> EffectsSlider;
  Ref<Text> MusicValueText;   ///< "80 %"
  Ref<Text> EffectsValueText;
  Ref<Text> MuteText;         ///< The mute button's label: what a press will do.

  void onCreate() override;
  void start() override;

  void OpenButtonPressed();
  void CloseButtonPressed();
  void MusicStepPressed(int notches);
  void EffectsStepPressed(int notches);
  void MuteButtonPressed();

  // Stores and applies a volume in percent (clamped to 0..100).
  void setMusicPercent(int percent);
  void setEffectsPercent(int percent);

 private:
  AudioMix* mix() const;
  void applyStored();
  void refresh();
  void buttonSound();
};

}  // namespace wt
