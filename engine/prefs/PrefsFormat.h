#pragma once
// The progress store's file format: a JSON object {"format": 1, "keys": {KEY: {"int"|"float"|"text": V}}}.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/prefs/PrefsStore.h"

namespace wt {

std::string encodePrefs(const std::vector<PrefsStore::Entry>& entries);

// Returns an empty text and fills `out`, or returns why the text is not a progress store.
std::string decodePrefs(std::string_view text, std::vector<PrefsStore::Entry>& out);

// One value from its type word ("int", "float", "text") and its JSON value as a store file holds
// them; nullopt when they do not fit (a fraction or an out-of-range number for an int, say).
std::optional<PrefsStore::Value> prefsValueFromJson(const std::string& type, const nlohmann::json& j);

}  // namespace wt
