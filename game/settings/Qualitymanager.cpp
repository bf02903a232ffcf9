/*
 * Applies the stored graphics settings at start and changes them through the preset buttons. The
 * three preset operations go through applyPreset(), which marks the pressed button, sets the
 * renderer and writes both values to the progress store. What is stored is the level's number and
 * the anti-aliasing count, and start() reads them back under the same keys.
 */
#include "game/settings/Qualitymanager.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/QualityLevels.h"
#include "engine/ui/Button.h"
#include "game/frontend/ServiceObjects.h"
#include "game/services/CrossPromotion.h"

namespace wt {

namespace {
constexpr const char* kQualityKey = "quality";
constexpr const char* kAntiAliasingKey = "antialising";
constexpr int kDefaultQuality = 1;
constexpr int kDefaultAntiAliasing = 2;
}  // namespace

void Qualitymanager::describe(Fields& f) {
  f.field("Graphic", &Qualitymanager::Graphic)
      .field("LowBTN", &Qualitymanager::LowBTN)
      .field("MediumBTN", &Qualitymanager::MediumBTN)
      .field("HighBTN", &Qualitymanager::HighBTN)
      .field("TwoX", &Qualitymanager::TwoX)
      .field("FourX", &Qualitymanager::FourX)
      .field("EightX", &Qualitymanager::EightX)
      .field("DisableX", &Qualitymanager::DisableX);
  f.op("lowww", &Qualitymanager::lowww)
      .op("meddd", &Qualitymanager::meddd)
      .op("highhh", &Qualitymanager::highhh)
      .op("A_2_Pressed", &Qualitymanager::A_2_Pressed)
      .op("A_4_Pressed", &Qualitymanager::A_4_Pressed)
      .op("A_8_Pressed", &Qualitymanager::A_8_Pressed)
      .op("A_Disabled_Pressed", &Qualitymanager::A_Disabled_Pressed)
      .op("SaveBtnPressed", &Qualitymanager::SaveBtnPressed)
      .op("CloseBtnPressed", &Qualitymanager::CloseBtnPressed);
}

QualityLevels& Qualitymanager::quality() const {
  QualityLevels* q = runtime().service<QualityLevels>();
  if (!q) throw MissingReference("QualityLevels");
  return *q;
}

void Qualitymanager::onCreate() { runtime().markPersistent(&object()); }

// With nothing stored, level 1 and a count of 2 are applied and the medium button is disabled. The
// button is chosen from the level the renderer reports as active after the switch, not from the
// stored number.
void Qualitymanager::start() {
  QualityLevels& q = quality();
  q.setLevel(prefs().getInt(kQualityKey, kDefaultQuality), true);
  q.setAntiAliasing(prefs().getInt(kAntiAliasingKey, kDefaultAntiAliasing));
  switch (q.active()) {
    case 3: HighBTN->interactable = false; break;
    case 1: MediumBTN->interactable = false; break;
    case 0: LowBTN->interactable = false; break;
    default: break;  // a level reached through the automatic adaptation: no preset of ours
  }
}

// Each preset gives the level, the anti-aliasing count and whether to set medium shadows. The
// levels used are 0, 1 and 3, matching the cases in start(); level 2 has no button.
void Qualitymanager::lowww() { applyPreset({0, 0, false}, *LowBTN); }
void Qualitymanager::meddd() { applyPreset({1, 4, true}, *MediumBTN); }
void Qualitymanager::highhh() { applyPreset({3, 8, true}, *HighBTN); }

void Qualitymanager::applyPreset(const Preset& preset, Button& own) {
  for (Button* b : {LowBTN.get(), MediumBTN.get(), HighBTN.get()}) {
    // Compares addresses, so exactly the pressed preset's button is disabled and the other two
    // become pressable again.
    if (b) b->interactable = b != &own;
  }
  QualityLevels& q = quality();
  // Set before the switch, so it lands on the level that was active: the preset's count
  // reaches its own level at the next start, when the stored value is applied.
  q.setAntiAliasing(preset.antiAliasing);
  prefs().setInt(kAntiAliasingKey, preset.antiAliasing);
  prefs().save();
  q.setLevel(preset.level, true);
  // Comes after the level switch, unlike the anti-aliasing, so the shadow setting is made with the
  // preset's own level active. The low preset leaves the shadow resolution alone.
  if (preset.mediumShadows) q.setShadowResolution(ShadowResolution::Medium);
  // Stores the level the renderer reports rather than the one asked for, so the stored value
  // matches what is in use.
  prefs().setInt(kQualityKey, q.active());
  prefs().save();
  log().info("Saved");
}

// Stores only the level, which may be one reached by the automatic adaptation; the stored
// anti-aliasing count is left as it is.
void Qualitymanager::SaveBtnPressed() {
  prefs().setInt(kQualityKey, quality().active());
  prefs().save();
  log().info("Saved");
}

void Qualitymanager::CloseBtnPressed() {
  crossPromotion(*this).showCPIcon();
  Graphic->setActive(false);
}

}  // namespace wt
