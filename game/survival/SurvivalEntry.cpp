/*
 * Decides whether the survival card can be played, lets the player step through the animals on
 * offer and starts the mode. start reads the store once and fills animals_ and chosen_, which the
 * button handlers then work from. The choice stays in memory until play is pressed; only then is
 * it written under the key that SurvivalRun reads when its scene starts.
 */
#include "game/survival/SurvivalEntry.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"
#include "game/level/HudText.h"
#include "game/services/AdsInappManager.h"
#include "game/survival/SurvivalAccess.h"
#include "game/survival/SurvivalRun.h"
#include "game/survival/SurvivalWords.h"

namespace wt {

void SurvivalEntry::describe(Fields& f) {
  f.field("PlayButton", &SurvivalEntry::PlayButton)
      .field("Lock", &SurvivalEntry::Lock)
      .field("Reason", &SurvivalEntry::Reason)
      .field("AnimalButton", &SurvivalEntry::AnimalButton)
      .field("AnimalText", &SurvivalEntry::AnimalText)
      .field("AnimalNames", &SurvivalEntry::AnimalNames);
  f.op("SurvivalButtonPressed", &SurvivalEntry::SurvivalButtonPressed)
      .op("NextAnimalPressed", &SurvivalEntry::NextAnimalPressed);
}

void SurvivalEntry::start() {
  const bool open = survivalUnlocked(prefs(), runtime().developmentBuild);
  animals_ = survivalAnimals(prefs(), runtime().developmentBuild);
  // An open mode with no animal to offer counts as locked too, so the card never invites a run
  // without a player.
  const bool playable = open && !animals_.empty();
  PlayButton->interactable = playable;
  AnimalButton->interactable = playable && animals_.size() > 1;
  // No animal to choose while locked: the button is not shown at all.
  AnimalButton->object().setActive(playable);
  Lock->setActive(!playable);
  // Left in English: the text looks itself up, and follows the language as it changes.
  writeText(*Reason, playable ? survival_words::kOpen : survival_words::kLocked);
  const int stored = prefs().getInt(SurvivalRun::kAnimalKey, animals_.empty() ? 0 : animals_.front());
  const auto it = std::find(animals_.begin(), animals_.end(), stored);
  // chosen_ is a position in animals_, not a player index: with {0, 2} on offer a stored 2 gives
  // position 1, and a stored 1, not on offer, falls back to position 0.
  chosen_ = it == animals_.end() ? 0 : static_cast<size_t>(it - animals_.begin());
  showAnimal();
}

void SurvivalEntry::showAnimal() {
  if (animals_.empty()) {
    writeText(*AnimalText, "");
    return;
  }
  const int animal = animals_[chosen_];
  // An animal index beyond the names shows as its number from 1, so index 3 without a name reads
  // "4".
  const std::string name = static_cast<size_t>(animal) < AnimalNames.size()
                               ? survivalText(runtime(), AnimalNames[static_cast<size_t>(animal)])
                               : std::to_string(animal + 1);
  writeText(*AnimalText, survivalText(runtime(), survival_words::kPlayAs, {{"animal", name}}));
}

void SurvivalEntry::NextAnimalPressed() {
  // Also keeps the remainder below from dividing by zero.
  if (animals_.empty()) return;
  soundPlayer(*this).ButtonSoundClip();
  chosen_ = (chosen_ + 1) % animals_.size();
  showAnimal();
}

void SurvivalEntry::SurvivalButtonPressed() {
  if (animals_.empty()) return;
  soundPlayer(*this).ButtonSoundClip();
  // Stored before the fade, because the survival scene picks its animal from this key.
  prefs().setInt(SurvivalRun::kAnimalKey, animals_[chosen_]);
  prefs().save();
  fadeToScreen(runtime(), "Survival");
  adsManager(*this).showInterstitialAd();
}

}  // namespace wt
