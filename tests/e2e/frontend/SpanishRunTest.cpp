// The game in Spanish, in the real program: the language is picked on the settings panel, every
// screen is walked (menu and its panels, records, story selection, the intro, loading, a level's
// tutorial, HUD, pause, store and messages, the complete and failed screens) and no text of any
// of them is left in English; a restart speaks Spanish from its first screen. The survival mode
// too: its card, HUD and end screen, built from numbers and names, read in Spanish.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

using nlohmann::json;

json readJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

// Words of two letters or more, accented letters included (as bytes of their UTF-8).
std::set<std::string> words(const std::string& text) {
  std::set<std::string> out;
  std::string word;
  for (const char ch : text + " ") {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalpha(c) || c >= 0x80 || c == '\'') {
      word += static_cast<char>(std::tolower(c));
    } else {
      if (word.size() >= 2) out.insert(word);
      word.clear();
    }
  }
  return out;
}

// The words that only the English table uses: a Spanish screen showing one still speaks English.
std::set<std::string> englishOnlyWords() {
  const json en = readJson(std::string(WT_CONTENT_DIR) + "/text/en.json");
  const json es = readJson(std::string(WT_CONTENT_DIR) + "/text/es.json");
  std::set<std::string> english, spanish;
  for (const auto& [key, value] : en.items()) english.merge(words(value.get<std::string>()));
  for (const auto& [key, value] : es.items()) spanish.merge(words(value.get<std::string>()));
  for (const std::string& w : spanish) english.erase(w);
  return english;
}

// Every text of a dumped screen, shown or hidden.
std::vector<std::pair<std::string, std::string>> textsOf(const json& dump) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& o : dump["objects"]) {
    for (const auto& c : o["components"])
      if (c["type"] == "Text" && !c.value("text", "").empty()) out.emplace_back(o["path"], c["text"]);
  }
  return out;
}

bool shows(const json& dump, const std::string& text) {
  for (const auto& [path, t] : textsOf(dump))
    if (t == text) return true;
  return false;
}

class SpanishRunTest : public ::testing::Test {
 protected:
  std::string dumpAt(const std::string& screen) {
    screens_.push_back(screen);
    return "dump " + (dir_ / (screen + ".json")).string() + "\n";
  }
  void run(const std::vector<std::string>& args, const std::string& script) {
    const std::string trace = (dir_ / "trace.jsonl").string();
    std::vector<std::string> all = {"--headless", "--no-ads", "--data-dir", (dir_ / "data").string(), "--script",
                                    dir_.write("walk.txt", script).string(), "--trace", trace};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = test::runProgram(all);
    std::string errors;
    for (const auto& e : test::traceEvents(test::readTrace(trace), "script-error")) errors += e.dump() + "\n";
    ASSERT_EQ(r.exitCode, 0) << errors << r.err;
  }
  json screen(const std::string& name) { return readJson((dir_ / (name + ".json")).string()); }
  std::string textAt(const std::string& name, const std::string& path) {
    for (const auto& [p, t] : textsOf(screen(name)))
      if (p == path) return t;
    return "<no text at " + path + ">";
  }
  // No text on any walked screen uses a word only English has.
  void expectNoEnglishLeft() {
    const std::set<std::string> english = englishOnlyWords();
    for (const std::string& name : screens_) {
      const json dump = screen(name);
      EXPECT_FALSE(textsOf(dump).empty()) << name;
      for (const auto& [path, text] : textsOf(dump)) {
        for (const std::string& w : words(text)) EXPECT_FALSE(english.count(w)) << name << ": " << path << ": \"" << text << "\"";
      }
    }
  }

  test::TempDir dir_;
  std::vector<std::string> screens_;
};

TEST_F(SpanishRunTest, SpanishPickedInTheSettingsIsOnEveryScreenAndAfterARestart) {
  const std::string intro = dumpAt("intro1") + "click IntroNextButton\nframes 2\n" + dumpAt("intro2") +
                            "click IntroNextButton\nframes 2\n" + dumpAt("intro3") + "click IntroNextButton\nframes 2\n" +
                            dumpAt("intro4") + "click IntroNextButton\nframes 2\n" + dumpAt("intro5");
  run({}, "until-scene Menu 8\nframes 2\nclick SettingsButton\nframes 2\nclick SpanishButton\nframes 2\n" +
              dumpAt("settings") + "click CloseButton\nframes 2\n" + dumpAt("menu") +
              "click SoundControlsButton\nframes 2\n" + dumpAt("sound") + "click ControlsButton\nframes 2\n" +
              dumpAt("controls") + "key back\nframes 2\nkey back\nframes 2\nkey back\nframes 2\n" + dumpAt("quit") +
              "click QuitNoButton\nframes 1\nclick RecordsButton\nuntil-scene Records 3\nwait 1.1\n" + dumpAt("records") +
              "key back\nuntil-scene Menu 3\nwait 1.1\nclick PlayButton\nuntil-scene SelectStory 3\nwait 1.1\n" +
              dumpAt("select") + "click StoryButton1\nuntil-scene Story 3\nwait 1.1\n" + intro +
              "click IntroPlayButton\nuntil-scene Loading 3\n" + dumpAt("loading") +
              // Each tutorial text is typed in full before its next button, as a player waits.
              "until-scene Level 3\nwait 15\n" + dumpAt("tutorial") + "click TutorialNextButton\nwait 10\n" +
              dumpAt("tutorialLast") + "wait 3\n" + dumpAt("hud") +
              "walk-to FinishZone 90\nuntil-scene Complete 15\nwait 1.5\n" + dumpAt("complete") + "quit\n");
  EXPECT_TRUE(shows(screen("settings"), "CALIDAD GRÁFICA")) << "the open panel changed at once";
  EXPECT_TRUE(shows(screen("complete"), "¡HISTORIA COMPLETADA!"));

  // A restart: Spanish from the splash on, then story 2's level and its ways to fail.
  run({}, "wait 1\n" + dumpAt("splash") + "until-scene Menu 8\nclick PlayButton\nuntil-scene SelectStory 3\nwait 1.1\n" +
              "click StoryButton2\nuntil-scene Level 5\nwait 14\n" + dumpAt("tutorial2") +
              "click TutorialNextButton\nwait 16\nclick TutorialNextButton\nwait 10\n" +
              "click PauseButton\nframes 2\n" + dumpAt("pause") + "click ResumeButton\nframes 2\n" +
              "click StoreButton\nframes 2\n" + dumpAt("store") +
              "click StoreItem6Button\nframes 2\nclick StoreCloseButton\nframes 2\n" + dumpAt("noMedicine") +
              "click ChangeToolButton\nwait 1.3\nclick ChangeToolButton\nwait 1.3\ngoto Tree1\nclick HitButton\nwait 1\n" +
              dumpAt("wrongTool") + "until-scene Failed 240\nwait 1.5\n" + dumpAt("failed") + "quit\n");
  EXPECT_TRUE(shows(screen("splash"), "Una aventura de supervivencia en diez historias")) << "restored at the start";
  EXPECT_TRUE(shows(screen("noMedicine"), "No tienes suficientes medicinas."));
  EXPECT_TRUE(shows(screen("wrongTool"), "Usa el hacha para talar los árboles."));

  expectNoEnglishLeft();
}

TEST_F(SpanishRunTest, ASurvivalRunInSpanishFromTheCardToTheEndScreen) {
  {
    PrefsStore store(dir_ / "data" / kPrefsFileName);
    store.setText("Language", "es");
    ASSERT_TRUE(store.save());
  }
  // A development build offers the card and every animal; left alone at home, thirst kills.
  run({"--dev", "--dt", "0.05"},
      "until-scene Menu 8\nclick PlayButton\nuntil-scene SelectStory 3\nwait 1.1\n" + dumpAt("card") +
          "click SurvivalAnimalButton\nframes 2\n" + dumpAt("cardWolf") +
          "click SurvivalButton\nuntil-scene Survival 5\nwait 2\n" + dumpAt("survivalHud") + "wait 240\n" +
          dumpAt("survivalEnd") + "quit\n");
  EXPECT_EQ(textAt("card", "SelectCanvas/SurvivalButton/Reason"), "Días sin fin en la isla");
  EXPECT_EQ(textAt("card", "SelectCanvas/SurvivalAnimalButton/Label"), "Jugar como: León");
  EXPECT_EQ(textAt("cardWolf", "SelectCanvas/SurvivalAnimalButton/Label"), "Jugar como: Lobo");
  EXPECT_EQ(textAt("survivalHud", "UI/HUD/SurvivalNeeds/DayText"), "Día 1");
  EXPECT_EQ(textAt("survivalHud", "UI/HUD/SurvivalNeeds/ThirstBar/Label"), "Sed");
  EXPECT_EQ(textAt("survivalHud", "UI/HUD/SurvivalGoal/GoalText"), "Caza 3 cabras antes del anochecer  0 / 3");
  EXPECT_EQ(textAt("survivalEnd", "UI/SurvivalEndPanel/Box/DaysText"), "Días sobrevividos: 1");
  EXPECT_EQ(textAt("survivalEnd", "UI/SurvivalEndPanel/Box/CauseText"), "Causa de la muerte: Sed");
  EXPECT_EQ(textAt("survivalEnd", "UI/SurvivalEndPanel/Box/BestRunsText"),
            "1.  10 puntos   1 día   Sed   < esta partida\n");
  expectNoEnglishLeft();
}

}  // namespace
}  // namespace wt
