#pragma once
// Writing the HUD's per-frame texts without building a new string every frame: the value is
// formatted into a small buffer and copied into the text only when it changed.
#include <string_view>

namespace wt {

class Text;

// Replaces the text's content with `value` unless it already reads so.
void writeText(Text& text, std::string_view value);
// "<prefix><n>", e.g. "X 12" or "-3".
void writeNumber(Text& text, const char* prefix, int n);
// "<achieved> / <required>", the mission progress form.
void writeProgress(Text& text, int achieved, int required);
// The countdown: the value rounded to the nearest whole number (halves away from zero, never
// "-0") followed by " sec", in the player's language.
void writeSeconds(Text& text, float seconds);

}  // namespace wt
