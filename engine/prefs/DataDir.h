#pragma once
// Where the game keeps what outlives a run: the progress store and the log.
#include <filesystem>

namespace wt {

inline constexpr const char* kPrefsFileName = "progress.json";

// $XDG_DATA_HOME/wildtrails when that is an absolute path, else $HOME/.local/share/wildtrails.
std::filesystem::path defaultDataDir();

}  // namespace wt
