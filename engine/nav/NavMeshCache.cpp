#include "engine/nav/NavMeshCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace wt {
namespace {

// The file: this header, then per tile a TileHeader and its arrays in the order of NavTileData.
// Native byte order: the data folder belongs to one machine.
struct FileHeader {
  char magic[8];
  uint32_t version;
  uint32_t tileCount;
  uint64_t key;
  uint64_t payloadSize;  // bytes after this header
  uint64_t payloadHash;  // of those bytes: a torn or altered file fails it
};
struct TileHeader {
  int32_t tileX, tileZ;
  float bmin[3], bmax[3];
  uint32_t vertCount, polyCount, detailVertCount, detailTriCount;
};
constexpr char kMagic[8] = {'W', 'T', 'N', 'A', 'V', 'M', 'S', '\0'};

// A 64-bit hash taken a word at a time: the level's triangles are a few megabytes, hashed on every
// entry into it.
class Hasher {
 public:
  void bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      mix(word);
    }
    uint64_t tail = size;
    for (size_t i = 0; i < size; ++i) tail = (tail << 8) | p[i];
    mix(tail);
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  template <class T>
  void array(const std::vector<T>& v) {
    value(static_cast<uint64_t>(v.size()));
    bytes(v.data(), v.size() * sizeof(T));
  }
  uint64_t result() const {
    uint64_t h = h_ ^ (h_ >> 31);
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 29);
  }

 private:
  void mix(uint64_t word) {
    h_ = (h_ ^ word) * 0x9e3779b97f4a7c15ull;
    h_ ^= h_ >> 32;
  }
  uint64_t h_ = 0x243f6a8885a308d3ull;
};

uint64_t payloadHash(std::string_view payload) {
  Hasher h;
  h.bytes(payload.data(), payload.size());
  return h.result();
}

template <class T>
void append(std::string& out, const T* data, size_t count) {
  if (count == 0) return;  // an empty array's data may be null
  out.append(reinterpret_cast<const char*>(data), count * sizeof(T));
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  template <class T>
  bool value(T& out) {
    return take(&out, sizeof out);
  }
  // Sizes the array only once the bytes are known to be there.
  template <class T>
  bool array(std::vector<T>& out, uint64_t count) {
    if (count > rest_.size() / sizeof(T)) return false;
    out.resize(static_cast<size_t>(count));
    return take(out.data(), out.size() * sizeof(T));
  }
  bool done() const { return rest_.empty(); }

 private:
  bool take(void* out, size_t size) {
    if (size == 0) return true;  // an empty array's data may be null
    if (size > rest_.size()) return false;
    std::memcpy(out, rest_.data(), size);
    rest_.remove_prefix(size);
    return true;
  }
  std::string_view rest_;
};

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

uint64_t navCacheKey(const NavBuildInput& in, const NavTilePlan& plan) {
  Hasher h;
  h.value(kNavCacheVersion);
  h.value(DT_NAVMESH_VERSION);
  h.array(in.vertices);
  h.array(in.indices);
  h.array(in.triangleAreas);
  h.value(static_cast<uint64_t>(in.obstacles.size()));
  for (const NavObstacle& o : in.obstacles) {
    h.value(static_cast<int32_t>(o.shape));
    h.value(o.base);
    h.value(o.height);
    h.value(o.radius);
    h.value(o.halfSize);
    h.value(o.yaw);
  }
  h.value(in.agent.radius);
  h.value(in.agent.height);
  h.value(in.agent.maxClimb);
  h.value(in.agent.maxSlopeDegrees);
  h.value(in.cellSize);
  h.value(in.cellHeight);
  // What the plan derives, so that a change of the pipeline's settings is a new key too.
  const rcConfig& c = plan.cfg;
  for (int v : {c.width, c.height, c.tileSize, c.borderSize, c.walkableHeight, c.walkableClimb, c.walkableRadius,
                c.maxEdgeLen, c.minRegionArea, c.mergeRegionArea, c.maxVertsPerPoly, plan.tilesX, plan.tilesZ})
    h.value(v);
  for (float v : {c.cs, c.ch, c.walkableSlopeAngle, c.maxSimplificationError, c.detailSampleDist,
                  c.detailSampleMaxError})
    h.value(v);
  h.value(plan.gridMin);
  h.value(plan.gridMax);
  return h.result();
}

std::string encodeNavCache(uint64_t key, const std::vector<NavTileData>& tiles) {
  std::string payload;
  for (const NavTileData& t : tiles) {
    TileHeader th{};
    th.tileX = t.tileX;
    th.tileZ = t.tileZ;
    std::memcpy(th.bmin, t.bmin, sizeof th.bmin);
    std::memcpy(th.bmax, t.bmax, sizeof th.bmax);
    th.vertCount = static_cast<uint32_t>(t.verts.size() / 3);
    th.polyCount = static_cast<uint32_t>(t.areas.size());
    th.detailVertCount = static_cast<uint32_t>(t.detailVerts.size() / 3);
    th.detailTriCount = static_cast<uint32_t>(t.detailTris.size() / 4);
    append(payload, &th, 1);
    append(payload, t.verts.data(), t.verts.size());
    append(payload, t.polys.data(), t.polys.size());
    append(payload, t.areas.data(), t.areas.size());
    append(payload, t.detailMeshes.data(), t.detailMeshes.size());
    append(payload, t.detailVerts.data(), t.detailVerts.size());
    append(payload, t.detailTris.data(), t.detailTris.size());
  }
  FileHeader header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kNavCacheVersion;
  header.tileCount = static_cast<uint32_t>(tiles.size());
  header.key = key;
  header.payloadSize = payload.size();
  header.payloadHash = payloadHash(payload);
  std::string out;
  out.reserve(sizeof header + payload.size());
  append(out, &header, 1);
  out += payload;
  return out;
}

std::string decodeNavCache(std::string_view bytes, uint64_t key, const NavTilePlan& plan,
                           std::vector<NavTileData>& tiles, bool* stale) {
  if (stale) *stale = false;
  FileHeader header{};
  if (bytes.size() < sizeof header) return "shorter than its header";
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return "not a navigation surface file";
  const std::string_view payload = bytes.substr(sizeof header);
  if (header.payloadSize != payload.size()) return "its size does not match its header (torn or truncated)";
  if (payloadHash(payload) != header.payloadHash) return "its checksum does not match (corrupt)";
  if (stale) *stale = true;
  if (header.version != kNavCacheVersion) return "written by another version (" + std::to_string(header.version) + ")";
  if (header.key != key) return "made from another level layout";
  if (stale) *stale = false;
  if (header.tileCount > static_cast<uint64_t>(plan.tilesX) * plan.tilesZ) return "more tiles than the level has";

  Reader in(payload);
  tiles.assign(header.tileCount, {});
  for (NavTileData& t : tiles) {
    TileHeader th{};
    const bool read = in.value(th) && in.array(t.verts, uint64_t{th.vertCount} * 3) &&
                      in.array(t.polys, uint64_t{th.polyCount} * 2 * DT_VERTS_PER_POLYGON) &&
                      in.array(t.areas, th.polyCount) && in.array(t.detailMeshes, uint64_t{th.polyCount} * 4) &&
                      in.array(t.detailVerts, uint64_t{th.detailVertCount} * 3) &&
                      in.array(t.detailTris, uint64_t{th.detailTriCount} * 4);
    if (!read) return "a tile runs past the end of the file";
    t.tileX = th.tileX;
    t.tileZ = th.tileZ;
    std::memcpy(t.bmin, th.bmin, sizeof th.bmin);
    std::memcpy(t.bmax, th.bmax, sizeof th.bmax);
  }
  if (!in.done()) return "bytes left over after the last tile";
  return checkNavTiles(plan, tiles);
}

bool readNavCacheFile(const std::filesystem::path& file, std::string& bytes, bool& missing, std::string& problem) {
  missing = false;
  Fd in{::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
  if (in.fd < 0) {
    missing = errno == ENOENT || errno == ENOTDIR;  // no file, or no folder for it
    problem = errno == ELOOP ? "is a link" : std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "not a regular file";
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) > kNavCacheLargest) {
    problem = "larger than any level's surface";
    return false;
  }
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(in.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);  // a file cut short while read fails its size check
  return true;
}

bool writeNavCacheFile(const std::filesystem::path& file, std::string_view bytes, std::string& problem) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // A folder that is a link could point anywhere; the cache is worth nothing next to that.
  if (ec || !std::filesystem::is_directory(std::filesystem::symlink_status(file.parent_path(), ec))) {
    problem = "cannot make the folder " + file.parent_path().string();
    return false;
  }
  std::filesystem::path temporary = file;
  temporary += ".tmp" + std::to_string(::getpid());
  std::filesystem::remove(temporary, ec);  // a leftover of a run that died with this pid
  bool ok = false;
  int error = 0;
  {
    Fd out{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    ok = out.fd >= 0;
    for (size_t done = 0; ok && done < bytes.size();) {
      const ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
    if (!ok) error = errno;
    if (out.fd >= 0 && ::close(std::exchange(out.fd, -1)) != 0 && ok) {
      ok = false;
      error = errno;
    }
  }
  // No fsync: a file torn by a crash fails its size or checksum check and is simply built again.
  // rename replaces a link at the file's name with the file; it never writes through it.
  if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::filesystem::remove(temporary, ec);
    problem = std::strerror(error ? error : EIO);
  }
  return ok;
}

}  // namespace wt
