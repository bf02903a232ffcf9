#include "game/frontend/RecordTexts.h"

#include <cmath>
#include <stdexcept>

#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsValueText.h"
#include "engine/scene/Content.h"
#include "game/level/StorySetups.h"
#include "game/progress/StoryRecords.h"

namespace wt {

namespace {

const nlohmann::json& member(const nlohmann::json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_string())
    throw std::runtime_error(std::string(kRecordTextsFile) + ": \"" + name + "\" must be a text");
  return *it;
}

}  // namespace

std::string fillIn(std::string pattern, const std::string& name, const std::string& value) {
  const std::string mark = "{" + name + "}";
  for (size_t at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + value.size()))
    pattern.replace(at, mark.size(), value);
  return pattern;
}

RecordTexts::RecordTexts(Content& content) : texts_(*content.json(kRecordTextsFile)) {
  if (!texts_.is_object() || !texts_.contains("targets") || !texts_["targets"].is_object())
    throw std::runtime_error(std::string(kRecordTextsFile) + ": \"targets\" must be an object");
}

std::string RecordTexts::text(const char* name) const { return member(texts_, name).get<std::string>(); }

std::string RecordTexts::target(const char* name, int n) const {
  return fillIn(member(texts_["targets"], name).get<std::string>(), "n", std::to_string(n));
}

std::string RecordTexts::targets(int storyIndex, const PrefsStore& prefs) const {
  if (storyIndex < 0 || storyIndex >= static_cast<int>(kStories.size())) return {};
  const StorySetup& s = kStories[static_cast<size_t>(storyIndex)];
  std::string line;
  const auto add = [&](std::string part) {
    if (!line.empty()) line += member(texts_["targets"], "separator").get<std::string>();
    line += part;
  };
  if (s.woodRequired) add(target("wood", s.woodRequired));
  if (s.rockRequired) add(target("rock", s.rockRequired));
  if (s.medicineRequired) add(target("medicine", s.medicineRequired));
  if (s.huntingRequired || s.huntingAfterMedicine) add(target("hunt", s.huntingRequired + s.huntingAfterMedicine));
  if (s.timed) {
    const float allowance = prefs.getFloat(storyRecordKey(storyIndex, "Time"));
    add(fillIn(member(texts_["targets"], "seconds").get<std::string>(), "n", formatPrefsValue(allowance)));
  }
  return line.empty() ? member(texts_["targets"], "none").get<std::string>() : line;
}

std::string RecordTexts::stars(int earned) const {
  std::string row;
  for (int i = 0; i < 3; ++i) row += text(i < earned ? "starOn" : "starOff");
  return row;
}

std::string RecordTexts::duration(float seconds) {
  const long whole = std::isfinite(seconds) && seconds > 0.f ? static_cast<long>(seconds) : 0L;
  const long s = whole % 60;
  return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string RecordTexts::card(const StoryRecord& record) const {
  if (record.stars == 0 || !record.bestTime) return text("cardNotWon");
  return fillIn(fillIn(text("card"), "stars", stars(record.stars)), "time", duration(*record.bestTime));
}

std::string RecordTexts::bestSoFar(const StoryRecord& record) const {
  if (record.stars == 0 || !record.bestTime) return text("noBestYet");
  return fillIn(fillIn(text("bestSoFar"), "stars", stars(record.stars)), "time", duration(*record.bestTime));
}

std::string RecordTexts::runTime(float seconds) const { return fillIn(text("time"), "time", duration(seconds)); }

}  // namespace wt
