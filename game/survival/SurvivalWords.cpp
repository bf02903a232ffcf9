/*
 * Fills the marks of a text pattern and, before that, looks the pattern up in the player's
 * language.
 */
#include "game/survival/SurvivalWords.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Language.h"

namespace wt {

// For "Day {n}" with n = 3 it copies "Day ", finds the name n and appends 3. Searching goes on in
// the pattern behind the brace, never in the output, so values are not scanned again.
std::string fillMarks(std::string_view pattern, std::initializer_list<WordMark> marks) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t at = 0;
  while (at < pattern.size()) {
    const size_t open = pattern.find('{', at);
    const size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
    // An opening brace without a closing one ends the search; the rest is copied as it stands.
    if (close == std::string_view::npos) break;
    out.append(pattern, at, open - at);
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    const WordMark* mark = nullptr;
    for (const WordMark& m : marks)
      if (name == m.first) mark = &m;
    if (mark) {
      out += mark->second;
    } else {
      out.append(pattern, open, close - open + 1);
    }
    at = close + 1;
  }
  if (at < pattern.size()) out.append(pattern, at);
  return out;
}

std::string survivalText(const Runtime& runtime, std::string_view english, std::initializer_list<WordMark> marks) {
  const Language* language = runtime.service<Language>();
  return fillMarks(language ? language->shown(english) : english, marks);
}

}  // namespace wt
