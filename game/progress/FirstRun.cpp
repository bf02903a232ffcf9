/*
 * Turns the first-run JSON table into a list of typed entries and writes them to the progress
 * store in one go. Reading and writing are separate steps: readTable touches no store, and
 * seedFirstRun writes only when it reported no problem. An empty result string means success,
 * whether the store was seeded now or earlier.
 */
#include "game/progress/FirstRun.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsFormat.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsValueText.h"

namespace wt {

namespace {

using nlohmann::json;

// The marker first, then the keys in table order; or an empty list and why.
std::vector<PrefsStore::Entry> readTable(const json& table, std::string& problem) {
  std::vector<PrefsStore::Entry> out;
  // A table that is not an object yields end() for both lookups, so the one test below covers
  // wrong type and absent member alike.
  const auto marker = table.is_object() ? table.find("marker") : table.end();
  const auto keys = table.is_object() ? table.find("keys") : table.end();
  if (marker == table.end() || keys == table.end() || !keys->is_array()) {
    problem = "expected {\"marker\": {...}, \"keys\": [...]}";
    return {};
  }
  const auto markerKey = marker->is_object() ? marker->find("key") : marker->end();
  const auto markerValue = marker->is_object() ? marker->find("value") : marker->end();
  std::optional<PrefsStore::Value> value;
  if (markerKey != marker->end() && markerKey->is_string() && markerValue != marker->end()) {
    // The marker goes through the same conversion as an "int" key, so a value it rejects ends in
    // the error below.
    value = prefsValueFromJson("int", *markerValue);
  }
  if (!value) {
    problem = "\"marker\" must be {\"key\": text, \"value\": int32}";
    return {};
  }
  out.push_back({markerKey->get<std::string>(), *value});
  for (size_t i = 0; i < keys->size(); ++i) {
    const json& entry = (*keys)[i];
    value.reset();
    if (entry.is_array() && entry.size() == 3 && entry[0].is_string() && entry[1].is_string()) {
      value = prefsValueFromJson(entry[1].get<std::string>(), entry[2]);
    }
    if (!value) {
      // The index counts from 0 within "keys", so "key 2" is the third entry.
      problem = "key " + std::to_string(i) + ": expected [KEY, \"int\"|\"float\"|\"text\", VALUE] with an int32, "
                "a float or a text";
      return {};
    }
    out.push_back({entry[0].get<std::string>(), std::move(*value)});
  }
  return out;
}

}  // namespace

std::string seedFirstRun(PrefsStore& prefs, const json& table) {
  std::string problem;
  std::vector<PrefsStore::Entry> seed = readTable(table, problem);
  if (!problem.empty()) return problem;
  // front() is the marker, present whenever no problem was reported. Only its presence counts, not
  // its value, and a broken table is reported even on a seeded store.
  if (prefs.hasKey(seed.front().key)) return {};
  // The marker goes in with the rest, in the same save, so that no run sees it without them.
  for (auto& e : seed) setPrefsValue(prefs, e.key, std::move(e.value));
  prefs.save();
  return {};
}

}  // namespace wt
