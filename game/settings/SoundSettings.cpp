/*
 * Keeps the music and effects volumes and the mute switch, with the progress store as the single
 * source of truth. Every change takes the same path: write the store, let applyStored() pass the
 * values to the audio mix, then let refresh() redraw the panel from the store. Slider movements
 * arrive through the listeners added in start(), and the step buttons use the same route by moving
 * the slider. The store works in whole percent, while the sliders and the mix work in fractions
 * from 0 to 1.
 */
#include "game/settings/SoundSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ServiceObjects.h"
#include "game/services/CrossPromotion.h"

namespace wt {

namespace {
constexpr int kFullVolume = 100;

// Rounds to the nearest percent instead of cutting off, so a slider at 0.799 gives 80, not 79.
int percentOf(float value) { return static_cast<int>(std::lround(value * 100.f)); }
std::string percentText(int percent) { return std::to_string(percent) + " %"; }
}  // namespace

void SoundSettings::describe(Fields& f) {
  f.field("Panel", &SoundSettings::Panel)
      .field("MusicSlider", &SoundSettings::MusicSlider)
      .field("EffectsSlider", &SoundSettings::EffectsSlider)
      .field("MusicValueText", &SoundSettings::MusicValueText)
      .field("EffectsValueText", &SoundSettings::EffectsValueText)
      .field("MuteText", &SoundSettings::MuteText);
  f.op("OpenButtonPressed", &SoundSettings::OpenButtonPressed)
      .op("CloseButtonPressed", &SoundSettings::CloseButtonPressed)
      .op("MusicStepPressed", &SoundSettings::MusicStepPressed)
      .op("EffectsStepPressed", &SoundSettings::EffectsStepPressed)
      .op("MuteButtonPressed", &SoundSettings::MuteButtonPressed);
}

// Null when the run has no audio device; applyStored() then does nothing, while the settings can
// still be changed and stored.
AudioMix* SoundSettings::mix() const {
  AudioDevice* d = runtime().service<AudioDevice>();
  return d ? &d->mix() : nullptr;
}

void SoundSettings::onCreate() {
  runtime().markPersistent(&object());
  // At creation, not at start: the splash's music must already play at the stored loudness.
  applyStored();
}

void SoundSettings::start() {
  if (MusicSlider) MusicSlider->addListener([this](float v) { setMusicPercent(percentOf(v)); }, this);
  if (EffectsSlider) EffectsSlider->addListener([this](float v) { setEffectsPercent(percentOf(v)); }, this);
  refresh();
}

void SoundSettings::applyStored() {
  AudioMix* m = mix();
  if (!m) return;
  const PrefsStore& store = prefs();
  // Clamped on reading as well as on writing, so an out-of-range stored number can't reach the
  // mix: 80 becomes 0.8 and 250 becomes 1.
  m->setVolume(AudioGroup::Music, std::clamp(store.getInt(kMusicKey, kFullVolume), 0, 100) / 100.f);
  m->setVolume(AudioGroup::Effects, std::clamp(store.getInt(kEffectsKey, kFullVolume), 0, 100) / 100.f);
  // Muting is a separate flag and leaves both volumes as they are, so unmuting brings back the
  // earlier loudness.
  m->setMuted(store.getInt(kMutedKey) != 0);
}

void SoundSettings::refresh() {
  const PrefsStore& store = prefs();
  // Clamped in the same way as in applyStored(), so the panel shows the loudness that is actually
  // applied.
  const int music = std::clamp(store.getInt(kMusicKey, kFullVolume), 0, 100);
  const int effects = std::clamp(store.getInt(kEffectsKey, kFullVolume), 0, 100);
  if (MusicSlider) MusicSlider->show(music / 100.f);
  if (EffectsSlider) EffectsSlider->show(effects / 100.f);
  if (MusicValueText) MusicValueText->text = percentText(music);
  if (EffectsValueText) EffectsValueText->text = percentText(effects);
  if (MuteText) MuteText->text = store.getInt(kMutedKey) != 0 ? "SOUND ON" : "MUTE";
}

void SoundSettings::setMusicPercent(int percent) {
  PrefsStore& store = prefs();
  // The store must be written before the two calls below, because they take no argument and read
  // the new value from it.
  store.setInt(kMusicKey, std::clamp(percent, 0, 100));
  store.save();
  applyStored();
  refresh();
}

void SoundSettings::setEffectsPercent(int percent) {
  PrefsStore& store = prefs();
  store.setInt(kEffectsKey, std::clamp(percent, 0, 100));
  store.save();
  applyStored();
  refresh();
  buttonSound();  // the player hears the new loudness of the effects
}

// The step buttons move the slider, whose listener stores the new value.
void SoundSettings::MusicStepPressed(int notches) {
  // The percent is not changed here directly, so without a slider the step button has no effect.
  if (MusicSlider) MusicSlider->step(notches);
}

void SoundSettings::EffectsStepPressed(int notches) {
  if (EffectsSlider) EffectsSlider->step(notches);
}

void SoundSettings::MuteButtonPressed() {
  PrefsStore& store = prefs();
  // Any value other than 0 counts as muted and turns into 0; 0 or an absent entry turns into 1.
  store.setInt(kMutedKey, store.getInt(kMutedKey) != 0 ? 0 : 1);
  store.save();
  applyStored();
  refresh();
  // Played after the new state is applied, so a press that ends the muting can be heard.
  buttonSound();
}

void SoundSettings::OpenButtonPressed() {
  buttonSound();
  // Brings the controls up to date with the store before the panel becomes visible.
  refresh();
  if (Panel) Panel->setActive(true);
}

void SoundSettings::CloseButtonPressed() {
  buttonSound();
  if (Panel) Panel->setActive(false);
  crossPromotion(*this).showCPIcon();  // the menu hid it to open the panel
}

void SoundSettings::buttonSound() {
  soundPlayer(*this).ButtonSoundClip();
}

}  // namespace wt
