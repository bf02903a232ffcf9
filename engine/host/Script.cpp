/*
 * Turns the script's text into a list of commands, or into one error that names the line. Each
 * line loses its comment, is split into words and is then checked against the table of signatures.
 * Parsing stops at the first bad line. An empty text gives no commands and no error.
 */
#include "engine/host/Script.h"

#include <cmath>
#include <sstream>

namespace wt {

namespace {

// `numeric` needs a character for each argument up to maxArgs, since parseScript() indexes it by
// argument position.
struct Signature {
  const char* name;
  int minArgs;
  int maxArgs;
  const char* numeric;  // one char per argument: 'n' number, 'i' integer, '-' text
};

// The commands this program understands.
constexpr Signature kCommands[] = {
    {"wait", 1, 1, "n"},       {"frames", 1, 1, "i"},      {"click", 1, 1, "-"},      {"key", 1, 1, "-"},
    {"stick", 2, 2, "nn"},     {"release", 0, 0, ""},      {"until-scene", 1, 2, "-n"}, {"goto", 1, 1, "-"},
    {"walk-to", 1, 2, "-n"},   {"screenshot", 1, 1, "-"},  {"pref-set", 3, 3, "---"}, {"dump", 1, 1, "-"},
    {"quit", 0, 0, ""},
};

constexpr float kMaxWholeNumber = 16777216.f;  // 2^24: every whole float up to here is exact

// The whole word must be a finite number: "1.5x" fails because only 3 of its 4 characters are
// used, and "1e99" because stof throws when the value does not fit a float.
bool parseNumber(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace

ScriptParseResult parseScript(const std::string& text) {
  ScriptParseResult result;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    ScriptCommand cmd;
    cmd.line = lineNo;
    if (!(words >> cmd.name)) continue;
    // The last argument of pref-set is the value, which may contain spaces.
    std::string w;
    while (words >> w) {
      if (cmd.name == "pref-set" && cmd.args.size() == 2) {
        std::string rest;
        std::getline(words, rest);
        // `rest` still begins with the space after `w`, so "Hello" and " big world" join to the
        // value as it was written.
        cmd.args.push_back(w + rest);
        break;
      }
      cmd.args.push_back(w);
    }
    const Signature* sig = nullptr;
    for (const auto& s : kCommands) {
      if (cmd.name == s.name) sig = &s;
    }
    // Drops the commands already read, so that a failed parse never hands back half a script.
    auto fail = [&](const std::string& why) {
      result.error = "line " + std::to_string(lineNo) + ": " + why;
      result.commands.clear();
      return result;
    };
    if (!sig) return fail("unknown command \"" + cmd.name + "\"");
    const int n = static_cast<int>(cmd.args.size());
    if (n < sig->minArgs || n > sig->maxArgs) return fail("wrong number of arguments for \"" + cmd.name + "\"");
    for (int i = 0; i < n; ++i) {
      const char kind = sig->numeric[i];
      float v;
      if (kind == 'n' && !parseNumber(cmd.args[i], v)) return fail("\"" + cmd.args[i] + "\" is not a number");
      // Bounded, so that the count converts to an integer exactly (1e30 frames would overflow it).
      if (kind == 'i' && (!parseNumber(cmd.args[i], v) || v < 0 || v > kMaxWholeNumber || std::floor(v) != v)) {
        return fail("\"" + cmd.args[i] + "\" is not a whole number from 0 to 16777216");
      }
    }
    if (cmd.name == "pref-set" && cmd.args[1] != "int" && cmd.args[1] != "float" && cmd.args[1] != "text") {
      return fail("pref-set type must be int, float or text");
    }
    result.commands.push_back(std::move(cmd));
  }
  return result;
}

}  // namespace wt
