/*
 * Formats HUD values in stack buffers and passes them to writeText, which compares before it
 * assigns, so an unchanged value leaves the Text untouched.
 */
#include "game/level/HudText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/ui/Language.h"
#include "engine/ui/Text.h"

namespace wt {

void writeText(Text& text, std::string_view value) {
  if (text.text != value) text.text.assign(value.data(), value.size());
}

void writeNumber(Text& text, const char* prefix, int n) {
  char buf[48];
  // The prefix may have up to 36 characters: 48 less 11 for the longest int and 1 for the
  // terminator.
  const int len = std::snprintf(buf, sizeof buf, "%s%d", prefix, n);
  writeText(text, std::string_view(buf, static_cast<size_t>(len)));
}

void writeProgress(Text& text, int achieved, int required) {
  char buf[32];
  // Two of the longest ints and the separator take 25 characters, so 32 is enough.
  const int len = std::snprintf(buf, sizeof buf, "%d / %d", achieved, required);
  writeText(text, std::string_view(buf, static_cast<size_t>(len)));
}

void writeSeconds(Text& text, float seconds) {
  // lround rounds halves away from zero; a small negative value rounds to a plain 0.
  const long whole = std::lround(static_cast<double>(seconds));
  constexpr std::string_view kPattern = "{n} sec";
  const Language* language = text.runtime().service<Language>();
  const std::string_view pattern = language ? language->shown(kPattern) : kPattern;
  const size_t mark = pattern.find("{n}");
  // "{n} sec" splits into an empty front and " sec", so 12.5 gives "13 sec". A pattern without the
  // mark is kept whole, with the number after it.
  const std::string_view before = pattern.substr(0, mark);
  const std::string_view after = mark == std::string_view::npos ? std::string_view() : pattern.substr(mark + 3);
  char buf[64];
  const int len = std::snprintf(buf, sizeof buf, "%.*s%ld%.*s", static_cast<int>(before.size()), before.data(),
                                whole == 0 ? 0L : whole, static_cast<int>(after.size()), after.data());
  // snprintf returns the length it wanted, which a long translation can push past the buffer; at
  // most 63 characters were written.
  writeText(text, std::string_view(buf, static_cast<size_t>(std::clamp(len, 0, static_cast<int>(sizeof buf) - 1))));
}

}  // namespace wt
