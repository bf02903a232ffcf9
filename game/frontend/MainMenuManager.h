#pragma once
// The main menu: switches the music on, shows the cross-promotion icon, hides the banner and
// offers play, settings, sound and controls, privacy policy, more games and rate us; the back key asks whether
// to quit.
#include "engine/scene/Fields.h"

namespace wt {

class MainMenuManager : public Component {
 public:
  static void describe(Fields& f);

  // The quality settings panel, hidden until the settings button opens it. The panel lives
  // with the persistent settings object "QualitySettings"; when the menu scene does not set
  // this field, the menu takes that object's panel at start.
  Ref<SceneObject> QualityPanel;

  static constexpr const char* kSettingsObject = "QualitySettings";

  void start() override;
  void update() override;

  void SettingsBtnPressed();
  void SoundControlsBtnPressed();  // the persistent panel of "SoundControls"
  void PlayButtonPressed();
  void PrivacyPolicyButtonPressed();
  void MoreGameButtonPressed();
  void RateUsButtonPressed();

 private:
  void EscapeButtonPressed();
  void findQualityPanel();
};

}  // namespace wt
