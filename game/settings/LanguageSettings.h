#pragma once
// The language row of the settings panel: the player picks the language the game speaks, seen at
// once on the open screen and stored, so the next start speaks it too. Until the player picks
// one, the system's locale decides; a language the game lacks reads English. Lives on the
// persistent settings object, so the choice is made before the first screen is drawn.
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class Button;

class LanguageSettings : public Component {
 public:
  static void describe(Fields& f);

  static constexpr const char* kLanguageKey = "Language";  ///< text: a language code; absent until picked

  std::vector<std::string> Codes;     ///< The languages offered, in the order of their buttons: "en", "es".
  std::vector<Ref<Button>> Buttons;   ///< One per code; the language in use shows as chosen (not pressable).

  void onCreate() override;
  void start() override;

  void LanguageButtonPressed(int index);

  // The language a start without a stored choice speaks: the locale's, if offered, else English.
  std::string languageForLocale(const std::string& locale) const;

 private:
  void apply(const std::string& code);
  void refresh();
};

}  // namespace wt
