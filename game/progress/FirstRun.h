#pragma once
// The first-run table (progress/first_run.json): the marker key, then every key a fresh device
// starts with, as {"marker": {"key": K, "value": N}, "keys": [[KEY, "int"|"float"|"text", VALUE], ...]}.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace wt {

class PrefsStore;

inline constexpr const char* kFirstRunFile = "progress/first_run.json";

// Seeds `prefs` from `table` and saves, unless the marker is already there. The whole table is
// read and checked first: a broken one changes nothing and returns what is wrong with it.
std::string seedFirstRun(PrefsStore& prefs, const nlohmann::json& table);

}  // namespace wt
