#pragma once
// An advisory lock on a data folder, held for as long as a game runs there, so that a second game
// or the prefs command does not write the progress store under it (last writer would win).
#include <filesystem>
#include <string>

namespace wt {

inline constexpr const char* kLockFileName = "wildtrails.lock";

class DataDirLock {
 public:
  // Tries once, never waits; the folder must exist.
  explicit DataDirLock(const std::filesystem::path& dataDir);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // When not held, why: which process holds it, or what stopped the lock being taken.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::string problem_;
};

}  // namespace wt
