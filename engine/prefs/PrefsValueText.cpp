/*
 * Converts store values to and from text. parsePrefsValue() picks a parser by the type word and
 * yields a variant, which setPrefsValue() then passes to the setter for the type it holds.
 */
#include "engine/prefs/PrefsValueText.h"

#include <charconv>
#include <cmath>

namespace wt {

namespace {

// from_chars stops at the first character that does not fit, so the end pointer is compared too:
// "12x" parses 12 but stops before the x and is refused. Empty text, a leading space or plus sign,
// and out-of-range numbers fail as well.
template <class T>
std::optional<T> parseWhole(const std::string& text) {
  T v{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

// Floats print in the shortest form that reads back to the same value.
std::string formatPrefsValue(const PrefsStore::Value& value) {
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    // A long case such as -1.1754944e-38 takes 14 characters, so 32 are enough. to_chars writes no
    // terminator, hence the explicit end below.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);
    return std::string(buffer, result.ptr);
  }
  return std::get<std::string>(value);
}

// Checked before the store is touched, so that a mistyped command changes nothing on disk.
std::optional<PrefsStore::Value> parsePrefsValue(const std::string& type, const std::string& value, std::string& problem) {
  if (type == "int") {
    if (const auto v = parseWhole<int>(value)) return *v;
    problem = "\"" + value + "\" is not an int (a whole number from -2147483648 to 2147483647)";
  } else if (type == "float") {
    // from_chars accepts "inf" and "nan" for a float, so finiteness needs its own check.
    if (const auto v = parseWhole<float>(value); v && std::isfinite(*v)) return *v;
    problem = "\"" + value + "\" is not a finite float";
  } else if (type == "text") {
    return value;
  } else {
    problem = "unknown type \"" + type + "\" (use int, float or text)";
  }
  return std::nullopt;
}

void setPrefsValue(PrefsStore& store, const std::string& key, PrefsStore::Value value) {
  // The cast relies on Type listing its names in the order of Value's alternatives.
  switch (static_cast<PrefsStore::Type>(value.index())) {
    case PrefsStore::Type::Int: store.setInt(key, std::get<int>(value)); break;
    case PrefsStore::Type::Float: store.setFloat(key, std::get<float>(value)); break;
    case PrefsStore::Type::Text: store.setText(key, std::move(std::get<std::string>(value))); break;
  }
}

}  // namespace wt
