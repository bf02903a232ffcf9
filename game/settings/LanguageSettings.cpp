/*
 * Chooses the game's language at creation, from the stored code or else from the system locale,
 * and lets the row's buttons change it. A press stores the code, hands it to the Language service
 * and refreshes the row. Codes and Buttons are matched by index, so their order must agree.
 */
#include "game/settings/LanguageSettings.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Language.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ServiceObjects.h"

namespace wt {

void LanguageSettings::describe(Fields& f) {
  f.field("Codes", &LanguageSettings::Codes).field("Buttons", &LanguageSettings::Buttons);
  f.op("LanguageButtonPressed", &LanguageSettings::LanguageButtonPressed);
}

std::string LanguageSettings::languageForLocale(const std::string& locale) const {
  const std::string wanted = Language::languageOfLocale(locale);
  return std::find(Codes.begin(), Codes.end(), wanted) != Codes.end() ? wanted : Language::kEnglish;
}

void LanguageSettings::onCreate() {
  const Language* language = runtime().service<Language>();
  if (!language) return;
  const PrefsStore& store = prefs();
  // The language taken from the locale is not stored, so it is worked out afresh at each start
  // until a button is pressed.
  apply(store.hasKey(kLanguageKey) ? store.getText(kLanguageKey) : languageForLocale(language->systemLocale()));
}

void LanguageSettings::start() { refresh(); }

void LanguageSettings::LanguageButtonPressed(int index) {
  if (index < 0 || index >= static_cast<int>(Codes.size())) return;
  soundPlayer(*this).ButtonSoundClip();
  const std::string& code = Codes[static_cast<size_t>(index)];
  prefs().setText(kLanguageKey, code);
  prefs().save();
  apply(code);
  refresh();
}

void LanguageSettings::apply(const std::string& code) {
  if (Language* language = runtime().service<Language>()) language->choose(code);
}

void LanguageSettings::refresh() {
  const Language* language = runtime().service<Language>();
  for (size_t i = 0; i < Buttons.size(); ++i) {
    // A button beyond the end of Codes, and every button when there is no Language service, stays
    // pressable.
    if (Buttons[i]) Buttons[i]->interactable = !language || i >= Codes.size() || Codes[i] != language->code();
  }
}

}  // namespace wt
