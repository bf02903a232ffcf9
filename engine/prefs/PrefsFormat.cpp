/*
 * Writes preference entries as a versioned JSON document and reads them back. Each key maps to a
 * one-member object whose member name is the value's type, so the integer 1 and the float 1 stay
 * distinct through a save and a load. Decoding checks the document from the outside in and stops
 * at the first problem; the message it returns is empty on success.
 */
#include "engine/prefs/PrefsFormat.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace wt {

namespace {

using nlohmann::json;

constexpr int kFormat = 1;

// JSON has no number for infinities and NaN, so those few values are spelled out.
json floatToJson(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return static_cast<double>(v);  // every float is exactly a double, and the double prints round-trip
}

std::optional<float> floatFromJson(const json& j) {
  if (j.is_number()) {
    const double d = j.get<double>();
    // Tested before the cast, because converting a double beyond float's range is undefined: 1e39
    // is refused, not turned into infinity.
    if (std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

std::optional<int> intFromJson(const json& j) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  // The parser stores non-negative integers as unsigned, and is_number_integer() is true for those
  // too, so this test comes first. 2147483648 is refused here; 3.0 is a floating-point number and
  // matches neither branch.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u <= static_cast<uint64_t>(hi)) return static_cast<int>(u);
  } else if (j.is_number_integer()) {
    const int64_t s = j.get<int64_t>();
    if (s >= lo && s <= hi) return static_cast<int>(s);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PrefsStore::Value> prefsValueFromJson(const std::string& type, const json& j) {
  if (type == "int") {
    if (auto v = intFromJson(j)) return PrefsStore::Value(*v);
  } else if (type == "float") {
    if (auto v = floatFromJson(j)) return PrefsStore::Value(*v);
  } else if (type == "text") {
    if (j.is_string()) return PrefsStore::Value(j.get<std::string>());
  }
  return std::nullopt;
}

std::string encodePrefs(const std::vector<PrefsStore::Entry>& entries) {
  json keys = json::object();
  for (const auto& e : entries) {
    json slot = json::object();
    switch (e.type()) {
      case PrefsStore::Type::Int: slot["int"] = std::get<int>(e.value); break;
      case PrefsStore::Type::Float: slot["float"] = floatToJson(std::get<float>(e.value)); break;
      case PrefsStore::Type::Text: slot["text"] = std::get<std::string>(e.value); break;
    }
    // A key that occurs twice in the entries keeps its last value.
    keys[e.key] = std::move(slot);
  }
  json doc = json::object();
  doc["format"] = kFormat;
  doc["keys"] = std::move(keys);
  // Text set from outside (the prefs command) need not be valid UTF-8; a bad byte must not stop a save.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string decodePrefs(std::string_view text, std::vector<PrefsStore::Entry>& out) {
  out.clear();
  // The false turns parse exceptions off: damaged text yields a discarded value, tested next.
  const json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) return "not valid JSON (truncated or damaged)";
  if (!doc.is_object()) return "not a JSON object";
  const auto format = doc.find("format");
  // The integer test matters because a JSON 1.0 would compare equal to 1.
  if (format == doc.end() || !format->is_number_integer() || *format != kFormat) {
    return "missing or unknown \"format\" (expected 1)";
  }
  const auto keys = doc.find("keys");
  if (keys == doc.end() || !keys->is_object()) return "missing \"keys\" object";
  out.reserve(keys->size());
  for (const auto& item : keys->items()) {
    const json& slot = item.value();
    std::optional<PrefsStore::Value> value;
    // Requiring exactly one member leaves no doubt about the type and makes begin() valid to read.
    if (slot.is_object() && slot.size() == 1) value = prefsValueFromJson(slot.begin().key(), slot.begin().value());
    // Entries before the bad one are already in out, so failure shows in the message, not in out
    // being empty.
    if (!value) return "key \"" + item.key() + "\": expected {\"int\": int32}, {\"float\": number} or {\"text\": string}";
    out.push_back({item.key(), std::move(*value)});
  }
  return {};
}

}  // namespace wt
