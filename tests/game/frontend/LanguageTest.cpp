// The game in a second language: the settings panel's language row (by tap, keys or controller)
// changes the open screen at once and is stored; a first start follows the system's locale; a
// broken or missing text table costs one log line and leaves the game in English.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace wt {
namespace {

// Ends in a slash so that a child's name can be appended directly.
constexpr const char* kWindow = "QualitySettings/QualityPanel/Window/";

// Reads the text as displayed, after translation. A wrong path throws in component, so it cannot
// pass for an empty text.
std::string shown(test::FrontendWorld& fw, const std::string& path) { return fw.component<Text>(path).shownText(); }
// Gives an empty string while no choice is stored, which the tests below use to tell "not chosen"
// from "en".
std::string storedLanguage(test::FrontendWorld& fw) { return fw.world.prefs.getText("Language"); }

// The first world picks Spanish and is destroyed; the second opens the same store, so it shows
// what was saved and then switches back. Going back stores "en" instead of clearing the entry, so
// English becomes a choice of its own.
TEST(LanguageTest, ChoosingSpanishChangesTheOpenScreenAtOnceAndComesBackAtTheNextStart) {
  test::TempDir data;
  {
    test::FrontendWorld fw(data.path());
    fw.bootInto("Menu");
    EXPECT_TRUE(fw.world.prefs.getText("Language").empty()) << "nothing is stored before the player picks";
    fw.play("frames 1\nclick SettingsButton\nclick SpanishButton\nframes 1");
    EXPECT_EQ(shown(fw, std::string(kWindow) + "Heading"), "CALIDAD GRÁFICA") << "the open panel";
    EXPECT_EQ(shown(fw, "MenuCanvas/PlayButton/Label"), "JUGAR") << "the screen under it";
    EXPECT_EQ(shown(fw, std::string(kWindow) + "SpanishButton/Label"), "ESPAÑOL") << "a language keeps its own name";
    EXPECT_EQ(storedLanguage(fw), "es");
    EXPECT_FALSE(fw.component<Button>(std::string(kWindow) + "SpanishButton").interactable) << "shown as chosen";
    EXPECT_TRUE(fw.component<Button>(std::string(kWindow) + "EnglishButton").interactable);
  }
  {
    test::FrontendWorld fw(data.path());
    fw.boot();
    // boot has run only the splash's first frame here, so the stored language must already be in
    // force by then.
    EXPECT_EQ(shown(fw, "SplashScreen/Tagline"), "Una aventura de supervivencia en diez historias")
        << "restored before the first screen";
    fw.world.load("Menu");
    fw.play("frames 1\nclick SettingsButton\nclick EnglishButton\nframes 1");
    EXPECT_EQ(shown(fw, "MenuCanvas/PlayButton/Label"), "PLAY") << "English is the scene's own text again";
    EXPECT_EQ(shown(fw, std::string(kWindow) + "Heading"), "GRAPHICS QUALITY");
    EXPECT_EQ(storedLanguage(fw), "en");
  }
}

// Each input method gets its own world, since the Spanish button stops responding once it has been
// chosen and the second pass must find it open again.
TEST(LanguageTest, TheLanguageRowIsReachedWithTheKeyboardAndTheController) {
  struct Case {
    // Used in rotation: the controller case presses right, down, right, down and so on, while the
    // keyboard case repeats Tab.
    std::vector<const char*> moves;  // pressed in turn until the focus is on the Spanish button
    const char* press;
  };
  for (const Case& c : {Case{{"Tab"}, "Return"}, Case{{"Pad_Right", "Pad_Down"}, "Pad_A"}}) {
    SCOPED_TRACE(c.press);
    test::FrontendWorld fw;
    fw.bootInto("Menu");
    fw.play("frames 1\nclick SettingsButton\nframes 1");
    const UiElement* spanish = &fw.component<Button>(std::string(kWindow) + "SpanishButton");
    // Eight moves at most, so a focus that never arrives ends the loop. The pointer stays valid
    // because no scene is loaded in between.
    for (size_t i = 0; i < 8 && fw.ui.focused() != spanish; ++i)
      fw.play(std::string("key ") + c.moves[i % c.moves.size()] + "\nframes 1");
    // The loop also ends when it runs out of moves; without this check the press would go to
    // whatever has the focus.
    ASSERT_EQ(fw.ui.focused(), spanish);
    fw.play(std::string("key ") + c.press + "\nframes 1");
    EXPECT_EQ(shown(fw, "MenuCanvas/PlayButton/Label"), "JUGAR");
    EXPECT_EQ(storedLanguage(fw), "es");
  }
}

// A stored choice beats the locale both ways: a Spanish system with "en" stored shows PLAY, an
// English one with "es" stored shows JUGAR. With nothing stored, the region and encoding do not
// matter, so es_MX and plain es both give Spanish, while a locale without a table, C or an empty
// one gives English.
TEST(LanguageTest, AFirstStartSpeaksTheSystemsLanguageUnlessThePlayerChoseOne) {
  struct Case {
    const char* locale;
    const char* stored;  // nullptr: no choice stored
    const char* speaks;
  };
  const Case cases[] = {
      {"es_ES.UTF-8", nullptr, "JUGAR"}, {"es_MX", nullptr, "JUGAR"},  {"es", nullptr, "JUGAR"},
      {"fr_FR.UTF-8", nullptr, "PLAY"},  {"C", nullptr, "PLAY"},       {"", nullptr, "PLAY"},
      {"es_ES.UTF-8", "en", "PLAY"},     {"en_GB.UTF-8", "es", "JUGAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + ", stored " + (c.stored ? c.stored : "nothing"));
    test::FrontendWorld fw;
    if (c.stored) fw.world.prefs.setText("Language", c.stored);
    // The locale and the stored choice are both set before the boot, because the language is
    // settled by the time the first screen shows.
    fw.world.language.setSystemLocale(c.locale);
    fw.bootInto("Menu");
    EXPECT_EQ(shown(fw, "MenuCanvas/PlayButton/Label"), c.speaks);
    // If the locale's pick were saved, it would look like the player's own choice and a later
    // change of the system's language would have no effect.
    EXPECT_EQ(storedLanguage(fw), c.stored ? c.stored : "") << "the locale's choice is not stored";
  }
}

// The first four cases replace the Spanish table with a faulty one. The last two write no table,
// because there the stored code itself is what cannot be used. One bad entry is enough to reject a
// table.
TEST(LanguageTest, ABrokenOrMissingTableIsOneLogLineAndTheGameStaysInEnglish) {
  struct Case {
    const char* name;
    const char* stored;
    const char* table;  // written as text/es.json over the game's own; nullptr: none written
    const char* logged;
  };
  const Case cases[] = {
      {"not JSON", "es", "{\"PLAY\": \"JUGAR\"", "text/es.json: not valid JSON"},
      {"not an object", "es", "[\"JUGAR\"]", "text/es.json: must be an object of texts"},
      {"a number for a text", "es", "{\"PLAY\": 7}", "text/es.json: \"PLAY\" must be a non-empty text"},
      {"an empty text", "es", "{\"PLAY\": \"\"}", "text/es.json: \"PLAY\" must be a non-empty text"},
      {"no such language", "fr", nullptr, "text/fr.json: no such content file"},
      {"a path for a code", "../es", nullptr, "\"../es\" is not a language code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FrontendWorld fw;
    // Has to be on disk before the boot, which reads the table for the stored language.
    if (c.table) fw.world.temp.write("content/text/es.json", c.table);
    fw.world.prefs.setText("Language", c.stored);
    fw.bootInto("Menu");
    // Further frames give a message that repeats every frame the chance to show up as a second
    // line.
    fw.frames(2);
    EXPECT_EQ(shown(fw, "MenuCanvas/PlayButton/Label"), "PLAY");
    std::vector<std::string> about;
    for (const std::string& line : fw.world.logLines)
      if (line.starts_with("language:")) about.push_back(line);
    // Only lines starting with "language:" are counted, so messages from other services do not
    // matter. The check is fatal because about[0] is read next.
    ASSERT_EQ(about.size(), 1u);
    EXPECT_NE(about[0].find(c.logged), std::string::npos) << about[0];
    EXPECT_NE(about[0].find("English"), std::string::npos) << about[0];
  }
}

}  // namespace
}  // namespace wt
