#include "game/level/HudText.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/Text.h"

namespace wt {

void writeText(Text& text, std::string_view value) {
  if (text.text != value) text.text.assign(value.data(), value.size());
}

void writeNumber(Text& text, const char* prefix, int n) {
  char buf[48];
  const int len = std::snprintf(buf, sizeof buf, "%s%d", prefix, n);
  writeText(text, std::string_view(buf, static_cast<size_t>(len)));
}

void writeProgress(Text& text, int achieved, int required) {
  char buf[32];
  const int len = std::snprintf(buf, sizeof buf, "%d / %d", achieved, required);
  writeText(text, std::string_view(buf, static_cast<size_t>(len)));
}

void writeSeconds(Text& text, float seconds) {
  // lround rounds halves away from zero; a small negative value rounds to a plain 0.
  const long whole = std::lround(static_cast<double>(seconds));
  char buf[32];
  const int len = std::snprintf(buf, sizeof buf, "%ld sec", whole == 0 ? 0L : whole);
  writeText(text, std::string_view(buf, static_cast<size_t>(len)));
}

}  // namespace wt
