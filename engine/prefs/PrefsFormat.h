#pragma once
// The progress store's file format: a JSON object {"format": 1, "keys": {KEY: {"int"|"float"|"text": V}}}.
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace wt {

std::string encodePrefs(const std::vector<PrefsStore::Entry>& entries);

// Returns an empty text and fills `out`, or returns why the text is not a progress store.
std::string decodePrefs(std::string_view text, std::vector<PrefsStore::Entry>& out);

}  // namespace wt
