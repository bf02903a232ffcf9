#pragma once
// The graphics settings panel: three quality presets (low, medium, high), each setting the
// renderer's quality level and anti-aliasing and storing both, so the next start restores
// them. Lives on a persistent object; the main menu opens its panel.
#include "engine/scene/Fields.h"

namespace wt {

class Button;
class QualityLevels;

class Qualitymanager : public Component {
 public:
  static void describe(Fields& f);

  Ref<SceneObject> Graphic;  ///< The panel's root; hidden by the close button.
  Ref<Button> LowBTN;        ///< The active preset's button is not interactable.
  Ref<Button> MediumBTN;
  Ref<Button> HighBTN;
  Ref<Button> TwoX;          ///< The anti-aliasing choices; their operations do nothing yet.
  Ref<Button> FourX;
  Ref<Button> EightX;
  Ref<Button> DisableX;

  void onCreate() override;
  void start() override;

  void lowww();
  void meddd();
  void highhh();
  void A_2_Pressed() {}
  void A_4_Pressed() {}
  void A_8_Pressed() {}
  void A_Disabled_Pressed() {}
  void SaveBtnPressed();
  void CloseBtnPressed();

 private:
  struct Preset {
    int level;
    int antiAliasing;
    bool mediumShadows;
  };
  void applyPreset(const Preset& preset, Button& own);
  QualityLevels& quality() const;
};

}  // namespace wt
