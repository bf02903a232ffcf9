/*
 * Holds the table of one language and answers lookups from it. choose() goes back to English with
 * an empty table first, then loads the new one through Content, and sets the code only once that
 * has worked. shown() hands back the English text when the table has no entry, so a gap in a
 * translation is not an error.
 */
#include "engine/ui/Language.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"

namespace wt {

namespace {

// The code becomes part of a content path, and it comes from the progress store.
bool validCode(std::string_view code) {
  return code.size() >= 2 && code.size() <= 3 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

Language::Language(Content& content, Log& log) : content_(content), log_(log) {}

bool Language::choose(std::string_view code) {
  // Counts a failed choice too: the old table is dropped either way, so texts built from it are
  // out of date.
  ++revision_;
  code_ = kEnglish;
  table_ = TextTable();
  if (!validCode(code)) {
    log_.error("language: \"" + std::string(code) + "\" is not a language code; the texts stay in English");
    return false;
  }
  const std::string file = "text/" + std::string(code) + ".json";
  try {
    table_ = TextTable::fromJson(*content_.json(file), file);
  } catch (const std::exception& e) {
    log_.error(std::string("language: ") + e.what() + "; the texts stay in English");
    return false;
  }
  code_ = std::string(code);
  return true;
}

// The result may be the argument itself, so a temporary passed in must outlive every use of the
// reference.
const std::string& Language::shown(const std::string& english) const {
  const std::string* t = table_.find(english);
  return t ? *t : english;
}

std::string_view Language::shown(std::string_view english) const {
  const std::string* t = table_.find(english);
  return t ? std::string_view(*t) : english;
}

std::string Language::languageOfLocale(std::string_view locale) {
  // Without a separator this is npos and substr() takes the whole text.
  const size_t end = locale.find_first_of("_-.@");
  std::string lang(locale.substr(0, end));
  // The unsigned char parameter matters: tolower() is undefined for negative values, which a plain
  // char can hold.
  std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lang == "c" || lang == "posix") return {};
  return lang;
}

}  // namespace wt
