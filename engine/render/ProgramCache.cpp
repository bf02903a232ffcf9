/*
 * Saves linked GL programs as files and loads them back. Driver identity and shader texts are
 * hashed into a file name; load opens that file, checks it step by step and hands the binary to
 * the driver, and a failed check ends in reject, which returns 0 so that the caller builds from
 * source. A later store with the same texts computes the same name and replaces the entry. The
 * constructor decides once whether the cache is enabled, and both load and store do nothing with
 * files when it is not.
 */
#include "engine/render/ProgramCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace wt {
namespace {

// An entry: this header, then the driver's identity, then the binary. Native byte order: the
// folder belongs to one machine.
struct EntryHeader {
  // The struct is written and read as raw bytes, 40 in all, so changing its fields changes the
  // file format and calls for a new kMagic.
  char magic[8];
  uint32_t driverLength;
  uint32_t binaryFormat;
  uint32_t binaryLength;
  uint32_t reserved;
  uint64_t sourceHash;   // of the sources, seeded apart from the file name's hash
  uint64_t payloadHash;  // of the identity and the binary: a torn or altered entry fails it
};
constexpr char kMagic[8] = {'W', 'T', 'P', 'R', 'O', 'G', '1', '\0'};
// Bounds the identity on both sides: the constructor disables the cache for a longer one, and load
// refuses a header claiming more before allocating anything.
constexpr uint32_t kLongestDriver = 1024;
// makeRoomFor counts and deletes only files with this extension.
constexpr const char* kEntryExtension = ".bin";

// Passing an earlier result as `hash` continues it, so hashing "ab" and then "c" equals hashing
// "abc". The unsigned char keeps bytes above 127 from being sign-extended.
uint64_t fnv1a(uint64_t hash, std::string_view bytes) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

// Two independent 64-bit hashes (file name, header) make a mistaken match out of the question.
uint64_t sourceHash(uint64_t seed, std::string_view driver, std::string_view vertex, std::string_view fragment) {
  uint64_t h = fnv1a(seed, driver);
  // The zero byte separates the parts; without it the texts "ab" + "c" and "a" + "bc" would hash
  // alike. The explicit length is needed because a plain "\0" would convert to an empty view.
  h = fnv1a(h, std::string_view("\0", 1));
  h = fnv1a(h, vertex);
  h = fnv1a(h, std::string_view("\0", 1));
  return fnv1a(h, fragment);
}
constexpr uint64_t kNameSeed = 0xcbf29ce484222325ull, kHeaderSeed = 0x84222325cbf29ce4ull;

uint64_t payloadHash(std::string_view driver, const char* binary, size_t length) {
  return fnv1a(fnv1a(kNameSeed, driver), std::string_view(binary, length));
}

bool readExactly(int fd, char* out, size_t length) {
  while (length > 0) {
    const ssize_t n = ::read(fd, out, length);
    // A read may deliver less than asked, hence the loop. End of file counts as failure, as does
    // an interrupted call.
    if (n <= 0) return false;
    out += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool writeExactly(int fd, const char* in, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, in, length);
    if (n <= 0) return false;
    in += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// Closes its descriptor on leaving scope, which covers the many early returns in load. A copy
// would close it a second time.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path folder, std::string driver, std::size_t capacityBytes)
    : folder_(std::move(folder)), driver_(std::move(driver)), capacity_(capacityBytes) {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  // Returning here leaves enabled_ false.
  if (formats <= 0 || driver_.empty() || driver_.size() > kLongestDriver) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // A folder that is a link could point anywhere; the cache is worth nothing next to that.
  const auto status = std::filesystem::symlink_status(folder_, ec);
  enabled_ = !ec && std::filesystem::is_directory(status);
}

std::string ProgramCache::driverIdentity() {
  auto text = [](GLenum name) {
    // glGetString gives null on an error, and a std::string must not be built from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  return text(GL_VENDOR) + " | " + text(GL_RENDERER) + " | " + text(GL_VERSION);
}

std::filesystem::path ProgramCache::entryPath(std::string_view vertexText, std::string_view fragmentText) const {
  // Sixteen hex digits and the terminating zero.
  char name[17];
  std::snprintf(name, sizeof name, "%016llx",
                static_cast<unsigned long long>(sourceHash(kNameSeed, driver_, vertexText, fragmentText)));
  return folder_ / (std::string(name) + kEntryExtension);
}

// Leaves the file in place; the next successful store of the same sources renames over it.
GLuint ProgramCache::reject(const std::filesystem::path& entry, std::string why) {
  lastOutcome_ = Outcome::Rejected;
  lastProblem_ = entry.filename().string() + ": " + std::move(why);
  ++misses_;
  return 0;
}

GLuint ProgramCache::load(std::string_view vertexText, std::string_view fragmentText) {
  lastProblem_.clear();
  if (!enabled_) {
    lastOutcome_ = Outcome::Disabled;
    ++misses_;
    return 0;
  }
  const std::filesystem::path entry = entryPath(vertexText, fragmentText);
  Fd file{::open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
  if (file.fd < 0) {
    // A missing entry is the normal case on a first run, so it leaves no problem text.
    if (errno == ENOENT) {
      lastOutcome_ = Outcome::Missing;
      ++misses_;
      return 0;
    }
    return reject(entry, errno == ELOOP ? "is a link" : std::strerror(errno));
  }
  struct stat info {};
  // Asks the open descriptor, not the path, so the file examined is the one read below.
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return reject(entry, "not a regular file");
  const auto size = static_cast<uint64_t>(info.st_size);
  EntryHeader header{};
  if (size < sizeof header || !readExactly(file.fd, reinterpret_cast<char*>(&header), sizeof header)) {
    return reject(entry, "shorter than its header");
  }
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return reject(entry, "not a program entry");
  // The lengths are bounded before they size the buffer, and the sum is taken in 64 bits so it
  // cannot wrap. An identity of 60 bytes and a binary of 5000 need a file of exactly 40 + 60 +
  // 5000 = 5100.
  if (header.driverLength > kLongestDriver || header.binaryLength == 0 || header.binaryLength > capacity_ ||
      size != sizeof header + uint64_t{header.driverLength} + header.binaryLength) {
    return reject(entry, "its size does not match its header (torn or truncated)");
  }
  std::vector<char> body(header.driverLength + size_t{header.binaryLength});
  if (!readExactly(file.fd, body.data(), body.size())) return reject(entry, "cannot be read");
  const std::string_view driver(body.data(), header.driverLength);
  const char* binary = body.data() + header.driverLength;
  if (payloadHash(driver, binary, header.binaryLength) != header.payloadHash) {
    return reject(entry, "its checksum does not match (corrupt)");
  }
  // The name already depends on the driver, so this catches a file that was copied or renamed, or
  // a name collision.
  if (driver != driver_) return reject(entry, "made by another driver (" + std::string(driver) + ")");
  if (header.sourceHash != sourceHash(kHeaderSeed, driver_, vertexText, fragmentText)) {
    return reject(entry, "made from other shader sources");
  }

  GLuint program = glCreateProgram();
  glProgramBinary(program, header.binaryFormat, binary, static_cast<GLsizei>(header.binaryLength));
  GLint linked = GL_FALSE;
  // A driver may refuse a binary even in a format it offers, and reports that through the link
  // status.
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(program);
    return reject(entry, "the driver refused the binary");
  }
  lastOutcome_ = Outcome::Hit;
  ++hits_;
  return program;
}

void ProgramCache::store(std::string_view vertexText, std::string_view fragmentText, GLuint program) {
  if (!enabled_) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  // A length of 0 means the driver has no binary to give for this program.
  if (length <= 0 || static_cast<size_t>(length) > capacity_) return;
  std::vector<char> binary(static_cast<size_t>(length));
  GLsizei written = 0;
  GLenum format = 0;
  glGetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0) return;

  EntryHeader header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.driverLength = static_cast<uint32_t>(driver_.size());
  header.binaryFormat = format;
  header.binaryLength = static_cast<uint32_t>(written);
  header.sourceHash = sourceHash(kHeaderSeed, driver_, vertexText, fragmentText);
  header.payloadHash = payloadHash(driver_, binary.data(), header.binaryLength);
  const uintmax_t total = sizeof header + driver_.size() + header.binaryLength;
  // Must come before makeRoomFor, which would otherwise delete every entry for one that can never
  // fit.
  if (total > capacity_) return;
  makeRoomFor(total);

  // Written beside the entry and renamed over it: a reader sees the old entry or the new one.
  // No fsync: a file torn by a crash fails the size or checksum check and is simply rebuilt.
  const std::filesystem::path entry = entryPath(vertexText, fragmentText);
  // Staying in the same folder keeps the rename within one file system, and the pid keeps two
  // running processes off each other's file.
  std::filesystem::path temporary = entry;
  temporary += ".tmp" + std::to_string(::getpid());
  std::error_code ec;
  std::filesystem::remove(temporary, ec);  // a leftover of a run that died with this pid
  bool ok = false;
  {
    Fd out{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    ok = out.fd >= 0 && writeExactly(out.fd, reinterpret_cast<const char*>(&header), sizeof header) &&
         writeExactly(out.fd, driver_.data(), driver_.size()) &&
         writeExactly(out.fd, binary.data(), header.binaryLength);
    // Closing can report a late write error, so its result counts. The exchange leaves -1 behind,
    // so the destructor does not close again.
    if (out.fd >= 0 && ::close(std::exchange(out.fd, -1)) != 0) ok = false;
  }
  // rename replaces a link at the entry's name with the file; it never writes through it.
  if (!ok || ::rename(temporary.c_str(), entry.c_str()) != 0) std::filesystem::remove(temporary, ec);
}

// Drops entries by age of writing, not of use, since load does not rewrite them. With a cap of 32
// MiB, held entries of 10, 12 and 8 and a new one of 5 total 35; removing the oldest, 10, leaves
// 25 and the loop stops.
void ProgramCache::makeRoomFor(std::uintmax_t bytes) {
  struct Held {
    std::filesystem::path path;
    std::filesystem::file_time_type written;
    std::uintmax_t size;
  };
  std::vector<Held> held;
  std::uintmax_t total = bytes;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
    std::error_code itemError;
    if (!item.is_regular_file(itemError) || item.path().extension() != kEntryExtension) continue;
    const std::uintmax_t size = item.file_size(itemError);
    if (itemError) continue;
    held.push_back({item.path(), item.last_write_time(itemError), size});
    total += size;
  }
  if (total <= capacity_) return;
  std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) { return a.written < b.written; });
  for (const Held& h : held) {
    if (total <= capacity_) break;
    // A file that could not be removed still counts, so the loop goes on to the next oldest.
    if (std::filesystem::remove(h.path, ec)) total -= h.size;
  }
}

}  // namespace wt
