#pragma once
// File operations that never leave a torn or lost file behind: replacing a file through a synced
// temporary, and moving a damaged file aside without clobbering an earlier one.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace wt {

// Writes `contents` to a temporary beside `file`, syncs it, renames it over `file` and syncs the folder,
// which is created if missing. Returns an empty text, or what went wrong (then `file` is untouched).
// `beforeRename`, when given, runs with the temporary written and synced, just before the rename.
std::string replaceFileDurably(const std::filesystem::path& file, std::string_view contents,
                               const std::function<void()>& beforeRename = nullptr);

// Removes the temporaries of replaceFileDurably() that a killed process left beside `file`.
void removeStaleTemporaries(const std::filesystem::path& file);

enum class ReadResult { Ok, Missing, Failed };
// Reads a regular file of at most `maxBytes`; anything else (a folder, a fifo, a device, a larger
// file) fails without blocking or reading on. On Failed, `out` holds the reason.
inline constexpr size_t kMaxStoredFileBytes = 4 * 1024 * 1024;
ReadResult readWholeFile(const std::filesystem::path& file, std::string& out, size_t maxBytes = kMaxStoredFileBytes);

// Renames `file` to "<file><suffix>N" with the first free N from 1. Returns the new path, or an empty
// path with the reason in `error`.
std::filesystem::path moveAside(const std::filesystem::path& file, const std::string& suffix, std::string& error);

}  // namespace wt
