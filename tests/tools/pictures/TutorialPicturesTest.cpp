// The tutorial pictures tell the same story as the level: the injured partner drawn is the animal
// the story's scene places, and a stopwatch appears only where the story's tutorial speaks of a
// countdown.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = WT_CONTENT_DIR;

json readJson(const fs::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  return json::parse(in);
}

// The scene object at `path` ("UI/TutorialPanel/Tutorial3") among `objects`, or null.
const json* objectAt(const json& objects, const std::string& path) {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (const auto& o : objects) {
    if (o.value("name", "") != head) continue;
    if (slash == std::string::npos) return &o;
    return o.contains("children") ? objectAt(o["children"], path.substr(slash + 1)) : nullptr;
  }
  return nullptr;
}

// The player models an injured partner can be drawn as: "lion", "wolf", "bear".
std::set<std::string> animalKinds() {
  std::set<std::string> kinds;
  for (const auto& e : fs::directory_iterator(kContent / "models/players")) {
    if (e.path().stem() != "clips") kinds.insert(e.path().stem().string());
  }
  return kinds;
}

class TutorialPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    pictures = readJson(kContent.parent_path() / "tools/pictures_hud/tutorial_pictures.json")["stories"];
    level = readJson(kContent / "scenes/Level.json")["objects"];
    ASSERT_NE(objectAt(level, "World/Stories/Story10"), nullptr);
    ASSERT_EQ(pictures.size(), 10u) << "one picture per story";
  }
  // The drawings of story `number`'s picture.
  std::multiset<std::string> drawn(int number) const {
    std::multiset<std::string> names;
    for (const auto& piece : pictures[static_cast<size_t>(number - 1)]["pieces"]) {
      if (piece.contains("draw")) names.insert(piece["draw"].get<std::string>());
    }
    return names;
  }
  // The animal model of the partner story `number`'s scene places, or empty.
  std::string partnerKind(int number) const {
    const json* partner = objectAt(level, "World/Stories/Story" + std::to_string(number) + "/Partner");
    if (!partner) return "";
    const json tmpl = readJson(kContent / partner->at("template").get<std::string>());
    for (const auto& child : tmpl["objects"][0]["children"]) {
      const fs::path model = child.value("template", "");
      if (model.parent_path() == "models/players") return model.stem().string();
    }
    ADD_FAILURE() << "story " << number << ": the partner template names no player model";
    return "";
  }
  // Story `number`'s tutorial text, all its pages.
  std::string tutorialText(int number) const {
    const json* panel = objectAt(level, "UI/TutorialPanel/Tutorial" + std::to_string(number));
    std::string text;
    if (!panel) return text;
    for (const auto& c : panel->at("components")) {
      if (c.value("type", "") != "TypewriterText") continue;
      for (const auto& page : c["TutorialString"]) text += page.get<std::string>() + " ";
    }
    return text;
  }
  json pictures, level;
};

TEST_F(TutorialPictures, TheInjuredPartnerIsTheAnimalTheSceneLaysDown) {
  const std::set<std::string> kinds = animalKinds();
  int partners = 0;
  for (int number = 1; number <= 10; ++number) {
    const std::string partner = partnerKind(number);
    if (partner.empty()) continue;
    ++partners;
    const auto names = drawn(number);
    EXPECT_EQ(names.count(partner), 1u) << "story " << number << " lays down a " << partner;
    for (const auto& other : kinds) {
      if (other != partner) {
        EXPECT_EQ(names.count(other), 0u) << "story " << number << " draws a " << other;
      }
    }
  }
  EXPECT_EQ(partners, 2) << "the two stories of the injured partner";
}

TEST_F(TutorialPictures, AStopwatchOnlyWhereTheTutorialSpeaksOfACountdown) {
  int timed = 0;
  for (int number = 1; number <= 10; ++number) {
    const std::string text = tutorialText(number);
    ASSERT_FALSE(text.empty()) << "story " << number;
    const bool countdown = text.find("countdown") != std::string::npos || text.find("time runs out") != std::string::npos;
    timed += countdown;
    if (!countdown) {
      EXPECT_EQ(drawn(number).count("clock"), 0u) << "story " << number << " has no countdown";
    }
  }
  EXPECT_EQ(timed, 7) << "every story but the first walk and the two of the injured partner";
}

}  // namespace
