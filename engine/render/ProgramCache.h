#pragma once
// Internal to engine/render: linked shader programs kept between runs in a folder of the data
// folder, so that a start after the first skips compiling and linking. An entry is the driver's
// own program binary; it is used only when this very driver made it from these very sources and
// it passes every check (size, header, checksum, link status), and is otherwise rebuilt from
// source and written again. Entries are replaced atomically, never written through a link, and
// the folder is kept under a size cap by dropping the oldest entries.
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace wt {

class ProgramCache {
 public:
  // What the last `load` found: for the log and the tests.
  enum class Outcome { Disabled, Hit, Missing, Rejected };

  static constexpr std::size_t kDefaultCapacity = std::size_t{32} << 20;  // bytes on disk, all entries

  // Needs a current GL context. `driver` names the driver that makes and reads the binaries
  // (driverIdentity() unless a test says otherwise). Disabled when the driver offers no binary
  // format or the folder cannot be made or is a link.
  ProgramCache(std::filesystem::path folder, std::string driver, std::size_t capacityBytes = kDefaultCapacity);

  // The GL vendor, renderer and version of the current context, in one line.
  static std::string driverIdentity();

  bool enabled() const { return enabled_; }
  // A linked program for exactly these sources (full texts, version line included), or 0.
  GLuint load(std::string_view vertexText, std::string_view fragmentText);
  // Keeps the binary of `program`, linked from these sources with the retrievable hint set.
  void store(std::string_view vertexText, std::string_view fragmentText, GLuint program);

  Outcome lastOutcome() const { return lastOutcome_; }
  const std::string& lastProblem() const { return lastProblem_; }  // why the last entry was rejected
  std::filesystem::path entryPath(std::string_view vertexText, std::string_view fragmentText) const;

  // Since the cache was opened: programs it gave, and programs that had to be built.
  int hits() const { return hits_; }
  int misses() const { return misses_; }

 private:
  GLuint reject(const std::filesystem::path& entry, std::string why);  // always 0
  void makeRoomFor(std::uintmax_t bytes);

  std::filesystem::path folder_;
  std::string driver_;
  std::size_t capacity_;
  bool enabled_ = false;
  Outcome lastOutcome_ = Outcome::Disabled;
  std::string lastProblem_;
  int hits_ = 0, misses_ = 0;
};

}  // namespace wt
