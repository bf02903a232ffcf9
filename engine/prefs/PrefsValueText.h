#pragma once
// Store values as text, for the `prefs` command and the script's `pref-set`: strict parsing
// (the whole text must be an int32 or a finite float) and the shortest round-trip printing.
#include <optional>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace wt {

// `type` is "int", "float" or "text"; on failure returns nullopt and says why in `problem`.
std::optional<PrefsStore::Value> parsePrefsValue(const std::string& type, const std::string& text,
                                                 std::string& problem);
std::string formatPrefsValue(const PrefsStore::Value& value);
void setPrefsValue(PrefsStore& store, const std::string& key, PrefsStore::Value value);

}  // namespace wt
