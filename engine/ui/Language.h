#pragma once
// The language the player reads, one service for the whole run. Scenes and the game write their
// texts in English; every Text looks what it shows up here, so choosing a language changes the
// open screen at once. The table of a language is the content file text/<code>.json; English has
// one too (text/en.json, where each text stands for itself), the list a translation must cover.
#include <string>
#include <string_view>

#include "engine/ui/TextTable.h"

namespace wt {

class Content;
class Log;

class Language {
 public:
  static constexpr const char* kEnglish = "en";

  Language(Content& content, Log& log);

  // Shows text/<code>.json from the next lookup on. A code that is not two or three lower-case
  // letters, or a table that is missing or malformed, logs one error line naming the file and
  // leaves the texts in English; returns whether the language asked for is shown.
  bool choose(std::string_view code);
  const std::string& code() const { return code_; }  ///< What is shown now: "en", "es".

  // What a player of this language reads for `english`: the table's text, or `english` itself
  // (the reference is to one or the other).
  const std::string& shown(const std::string& english) const;
  std::string_view shown(std::string_view english) const;
  // Grows with every choice, so that texts built from the table know to build again.
  unsigned revision() const { return revision_; }

  // The locale the system asks for ("es_ES.UTF-8"); empty when unknown. Set by the host, read by
  // whatever picks the first language when the player has not chosen one.
  const std::string& systemLocale() const { return systemLocale_; }
  void setSystemLocale(std::string locale) { systemLocale_ = std::move(locale); }
  // The language part of a locale, lower case: "es_ES.UTF-8" and "es-MX" give "es", "C" and
  // "POSIX" give "" (no language), as does an empty text.
  static std::string languageOfLocale(std::string_view locale);

 private:
  Content& content_;
  Log& log_;
  std::string code_ = kEnglish;
  TextTable table_;
  unsigned revision_ = 0;
  std::string systemLocale_;
};

}  // namespace wt
