// The text tables against the content: every text a scene, a template, the records' words, the
// survival goals or the survival screens' built words give the player is in the English table, and the Spanish table translates exactly those,
// keeping each "{mark}" that the game fills in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "game/survival/SurvivalWords.h"

namespace wt {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = WT_CONTENT_DIR;

json readJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// Words to read, not only numbers, signs and "{marks}" that the game fills in.
bool hasLetter(const std::string& s) {
  static const std::regex mark(R"(\{[A-Za-z]+\})");
  const std::string words = std::regex_replace(s, mark, "");
  return std::any_of(words.begin(), words.end(), [](unsigned char c) { return std::isalpha(c); });
}

// The texts of one object tree: Text components that are looked up, and typed tutorials.
void collect(const json& object, const std::string& file, std::map<std::string, std::string>& out) {
  for (const auto& c : object.value("components", json::array())) {
    const std::string type = c.value("type", "");
    if (type == "Text" && c.value("localized", true) && hasLetter(c.value("text", ""))) out.emplace(c["text"].get<std::string>(), file);
    if (type == "TypewriterText") {
      for (const char* field : {"TutorialString", "KeyboardString", "ControllerString"})
        for (const auto& s : c.value(field, json::array())) out.emplace(s.get<std::string>(), file);
    }
    if (type == "SurvivalEntry")
      for (const auto& s : c.value("AnimalNames", json::array())) out.emplace(s.get<std::string>(), file);
  }
  for (const auto& child : object.value("children", json::array())) collect(child, file, out);
}

void collectWords(const json& j, std::map<std::string, std::string>& out) {
  for (const auto& [name, value] : j.items()) {
    if (value.is_object()) collectWords(value, out);
    if (value.is_string() && hasLetter(value)) out.emplace(value.get<std::string>(), "records/texts.json");
  }
}

std::multiset<std::string> marks(const std::string& s) {
  std::multiset<std::string> out;
  static const std::regex mark(R"(\{[A-Za-z]+\})");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), mark); it != std::sregex_iterator(); ++it) out.insert(it->str());
  return out;
}

TEST(TextTablesTest, EveryTextTheContentShowsIsInTheEnglishTableAsItself) {
  std::map<std::string, std::string> texts;  // text -> the file it comes from
  const json list = readJson(kContent / "scenes/list.json");
  for (const auto& scene : list["scenes"]) {
    const std::string name = scene.get<std::string>() + ".json";
    const json file = readJson(kContent / "scenes" / name);
    for (const auto& o : file["objects"]) collect(o, name, texts);
  }
  for (const auto& entry : fs::recursive_directory_iterator(kContent / "templates")) {
    if (entry.path().extension() != ".json") continue;
    const json file = readJson(entry.path());
    for (const auto& o : file.value("objects", json::array())) collect(o, entry.path().filename().string(), texts);
  }
  collectWords(readJson(kContent / "records/texts.json"), texts);
  const json run = readJson(kContent / "survival/run.json");
  for (const auto& goal : run["goals"]) texts.emplace(goal["text"].get<std::string>(), "survival/run.json");
  for (const char* word : survival_words::kAll) texts.emplace(word, "game/survival/SurvivalWords.h");
  for (const char* known : {"PLAY", "LANGUAGE", "New record!", "Lion", "Bring 5 wood home"})
    ASSERT_TRUE(texts.count(known)) << "the content was not read: \"" << known << "\"";

  const json en = readJson(kContent / "text/en.json");
  for (const auto& [text, file] : texts) EXPECT_TRUE(en.contains(text)) << file << ": \"" << text << "\"";
  for (const auto& [key, value] : en.items()) EXPECT_EQ(value, key) << "English shows the game's own words";
}

TEST(TextTablesTest, TheSpanishTableTranslatesExactlyTheEnglishTextsAndKeepsTheirMarks) {
  const json en = readJson(kContent / "text/en.json");
  const json es = readJson(kContent / "text/es.json");
  // What reads the same in both: the game's name, signs, and what is printed on keys and pads.
  const std::set<std::string> same = {"WILD TRAILS", "X", "X 0", "NO", "{n} s", "Tab", "Insert", "Back", "Start",
                                      "Guide", "Q (Y)", "E (A)"};
  for (const auto& [key, value] : en.items()) {
    const auto it = es.find(key);
    if (it == es.end()) {
      ADD_FAILURE() << "text/es.json lacks \"" << key << "\"";
      continue;
    }
    ASSERT_TRUE(it->is_string()) << key;
    EXPECT_FALSE(it->get_ref<const std::string&>().empty()) << key;
    EXPECT_EQ(marks(*it), marks(key)) << "\"" << key << "\" -> \"" << it->get<std::string>() << "\"";
    if (!same.count(key)) EXPECT_NE(*it, key) << "\"" << key << "\" is left in English";
  }
  for (const auto& [key, value] : es.items()) EXPECT_TRUE(en.contains(key)) << "text/es.json has \"" << key << "\" extra";
}

}  // namespace
}  // namespace wt
