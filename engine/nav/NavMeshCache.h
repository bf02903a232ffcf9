#pragma once
// Internal to engine/nav: a level's built navigation tiles kept in a file of the data folder, so that
// entering the level again loads them instead of running the pipeline. A file is used only when it
// was written for exactly this build input by this format, its checksum holds and every tile passes
// checkNavTiles; anything else is built anew and written again. Files are replaced atomically and
// never written through a link.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nav/NavMeshInternal.h"

namespace wt {

// Changes whenever the pipeline would make other tiles from the same input, or the file's layout changes.
inline constexpr uint32_t kNavCacheVersion = 1;
// Far above any level of ours; a larger file is not read.
inline constexpr uint64_t kNavCacheLargest = uint64_t{64} << 20;

// A hash of everything the pipeline reads: the input and the settings planned from it.
uint64_t navCacheKey(const NavBuildInput& input, const NavTilePlan& plan);

std::string encodeNavCache(uint64_t key, const std::vector<NavTileData>& tiles);
// Fills `tiles` from `bytes` when they are a cache of `key` whose tiles pass checkNavTiles against
// `plan`; otherwise returns what is wrong (and `tiles` means nothing), with `stale` set when the file
// is sound but was made for another input or by another version.
std::string decodeNavCache(std::string_view bytes, uint64_t key, const NavTilePlan& plan,
                           std::vector<NavTileData>& tiles, bool* stale = nullptr);

// The whole file, or false: `missing` when there is none, else `problem` says why it cannot be read.
bool readNavCacheFile(const std::filesystem::path& file, std::string& bytes, bool& missing, std::string& problem);
// Writes beside `file` and renames over it, making its folder first. False with `problem` set.
bool writeNavCacheFile(const std::filesystem::path& file, std::string_view bytes, std::string& problem);

}  // namespace wt
