#pragma once
// The words of stars and records, from records/texts.json in the player's language, put together
// for the screens: a story's targets ("4 wood · 3 rock · 200 s"), star rows ("★★☆"), times ("1:05").
#include <string>

#include <nlohmann/json.hpp>

namespace wt {

class Content;
class Language;
class PrefsStore;
struct StoryRecord;

inline constexpr const char* kRecordTextsFile = "records/texts.json";

class RecordTexts {
 public:
  // Throws std::runtime_error naming the file when it is missing or lacks a text. Without a
  // language the texts are the file's English.
  explicit RecordTexts(Content& content, const Language* language = nullptr);
  explicit RecordTexts(nlohmann::json texts) : texts_(std::move(texts)) {}

  // What the story asks for; the countdown comes from its time allowance in the store.
  std::string targets(int storyIndex, const PrefsStore& prefs) const;
  std::string stars(int earned) const;
  // The card's line: stars and best time, or that the story was never won.
  std::string card(const StoryRecord& record) const;
  std::string bestSoFar(const StoryRecord& record) const;
  std::string runTime(float seconds) const;
  std::string text(const char* name) const;

  // Minutes and seconds, "1:05"; whole seconds, rounded down.
  static std::string duration(float seconds);

 private:
  std::string target(const char* name, int n) const;
  std::string shown(const nlohmann::json& j, const char* name) const;

  nlohmann::json texts_;
  const Language* language_ = nullptr;
};

// Replaces every "{name}" in `pattern` by `value`.
std::string fillIn(std::string pattern, const std::string& name, const std::string& value);

}  // namespace wt
