/*
 * Builds the record strings from patterns in a JSON object. Each text goes through shown(), which
 * checks the entry and puts it into the player's language; fillIn() then inserts the numbers, so a
 * translated pattern has to keep its placeholders.
 */
#include "game/frontend/RecordTexts.h"

#include <cmath>
#include <stdexcept>

#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsValueText.h"
#include "engine/scene/Content.h"
#include "engine/ui/Language.h"
#include "game/level/StorySetups.h"
#include "game/progress/StoryRecords.h"

namespace wt {

namespace {

// The result refers into `j` and is valid only as long as that is. An absent or non-text entry
// throws, naming the file and the entry.
const nlohmann::json& member(const nlohmann::json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_string())
    throw std::runtime_error(std::string(kRecordTextsFile) + ": \"" + name + "\" must be a text");
  return *it;
}

}  // namespace

std::string fillIn(std::string pattern, const std::string& name, const std::string& value) {
  const std::string mark = "{" + name + "}";
  // The search resumes behind the inserted value, so a value containing the mark is not filled in
  // again and the loop ends. "{n} wood" with 4 becomes "4 wood".
  for (size_t at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + value.size()))
    pattern.replace(at, mark.size(), value);
  return pattern;
}

RecordTexts::RecordTexts(Content& content, const Language* language)
    : texts_(*content.json(kRecordTextsFile)), language_(language) {
  // Only the targets object is checked here; a single missing text throws when it is first asked
  // for.
  if (!texts_.is_object() || !texts_.contains("targets") || !texts_["targets"].is_object())
    throw std::runtime_error(std::string(kRecordTextsFile) + ": \"targets\" must be an object");
}

std::string RecordTexts::shown(const nlohmann::json& j, const char* name) const {
  const std::string& english = member(j, name).get_ref<const std::string&>();
  return language_ ? language_->shown(english) : english;
}

std::string RecordTexts::text(const char* name) const { return shown(texts_, name); }

std::string RecordTexts::target(const char* name, int n) const {
  return fillIn(shown(texts_["targets"], name), "n", std::to_string(n));
}

// An index outside kStories gives an empty line, while a story without targets gives the "none"
// text.
std::string RecordTexts::targets(int storyIndex, const PrefsStore& prefs) const {
  if (storyIndex < 0 || storyIndex >= static_cast<int>(kStories.size())) return {};
  const StorySetup& s = kStories[static_cast<size_t>(storyIndex)];
  std::string line;
  // The separator goes in front of every part but the first.
  const auto add = [&](std::string part) {
    if (!line.empty()) line += shown(texts_["targets"], "separator");
    line += part;
  };
  if (s.woodRequired) add(target("wood", s.woodRequired));
  if (s.rockRequired) add(target("rock", s.rockRequired));
  if (s.medicineRequired) add(target("medicine", s.medicineRequired));
  // Both hunting counts show as one target: 2 required and 1 after medicine read as 3.
  if (s.huntingRequired || s.huntingAfterMedicine) add(target("hunt", s.huntingRequired + s.huntingAfterMedicine));
  if (s.timed) {
    const float allowance = prefs.getFloat(storyRecordKey(storyIndex, "Time"));
    add(fillIn(shown(texts_["targets"], "seconds"), "n", formatPrefsValue(allowance)));
  }
  return line.empty() ? shown(texts_["targets"], "none") : line;
}

std::string RecordTexts::stars(int earned) const {
  // The row has three marks whatever is passed: 2 gives two on and one off, 5 gives three on.
  std::string row;
  for (int i = 0; i < 3; ++i) row += text(i < earned ? "starOn" : "starOff");
  return row;
}

// 65.9 gives "1:05" and 3725 gives "62:05", as minutes do not carry into hours. Zero, negative,
// infinite and NaN values give "0:00"; the test comes before the cast because casting infinity or
// NaN to long is undefined.
std::string RecordTexts::duration(float seconds) {
  const long whole = std::isfinite(seconds) && seconds > 0.f ? static_cast<long>(seconds) : 0L;
  const long s = whole % 60;
  return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string RecordTexts::card(const StoryRecord& record) const {
  // Also guards the dereference of bestTime below.
  if (record.stars == 0 || !record.bestTime) return text("cardNotWon");
  return fillIn(fillIn(text("card"), "stars", stars(record.stars)), "time", duration(*record.bestTime));
}

std::string RecordTexts::bestSoFar(const StoryRecord& record) const {
  if (record.stars == 0 || !record.bestTime) return text("noBestYet");
  return fillIn(fillIn(text("bestSoFar"), "stars", stars(record.stars)), "time", duration(*record.bestTime));
}

std::string RecordTexts::runTime(float seconds) const { return fillIn(text("time"), "time", duration(seconds)); }

}  // namespace wt
