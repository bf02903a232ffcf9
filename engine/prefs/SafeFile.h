#pragma once
// File operations that never leave a torn or lost file behind: replacing a file through a synced
// temporary, and moving a damaged file aside without clobbering an earlier one.
#include <filesystem>
#include <string>
#include <string_view>

namespace wt {

// Writes `contents` to a temporary beside `file`, syncs it, renames it over `file` and syncs the folder,
// which is created if missing. Returns an empty text, or what went wrong (then `file` is untouched).
std::string replaceFileDurably(const std::filesystem::path& file, std::string_view contents);

// Removes the temporaries of replaceFileDurably() that a killed process left beside `file`.
void removeStaleTemporaries(const std::filesystem::path& file);

enum class ReadResult { Ok, Missing, Failed };
// On Failed, `out` holds the reason.
ReadResult readWholeFile(const std::filesystem::path& file, std::string& out);

// Renames `file` to "<file><suffix>N" with the first free N from 1. Returns the new path, or an empty
// path with the reason in `error`.
std::filesystem::path moveAside(const std::filesystem::path& file, const std::string& suffix, std::string& error);

}  // namespace wt
