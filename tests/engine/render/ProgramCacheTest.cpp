// The shader program cache on a real GLES 3 context: a damaged, stale or foreign entry is never
// trusted, the program is built from source instead and still draws, and the entry is rewritten
// so that the next start reads it again.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/type_precision.hpp>

#include "engine/render/GlContext.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderGl.h"
#include "support/GpuRequirement.h"
#include "support/TempDir.h"

namespace wt {
namespace {

namespace fs = std::filesystem;

// Both sides of the square window in pixels; drawWith reads back the pixel at (4, 4), well inside
// it.
constexpr int kSize = 8;

// A triangle over the whole picture in the colour the defines choose.
constexpr const char* kVertex = R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})";
constexpr const char* kFragment = R"(
precision mediump float;
out vec4 colour;
void main() { colour = vec4(RED, 0.0, 1.0 - RED, 1.0); })";
// These strings are part of the shader source, so red and blue are two different programs with two
// cache entries.
const std::string kRed = "#define RED 1.0\n";
const std::string kBlue = "#define RED 0.0\n";

// The version line has to come first in a GLSL ES source, so the defines go between it and the
// body. entry() depends on this text matching what buildProgram gives the cache; otherwise the
// tests would look for the entry at the wrong path.
std::string stage(const char* source, const std::string& defines) { return "#version 300 es\n" + defines + source; }

void writeBytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller goes on. Binary mode keeps them unaltered.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ProgramCacheTest : public ::testing::Test {
 protected:
  // One hidden context serves the whole suite. On failure context_ stays null and why_ holds the
  // reason, which SetUp reports when it skips each test.
  static void SetUpTestSuite() {
    WindowOptions options;
    options.width = options.height = kSize;
    options.hidden = true;
    options.vsync = false;
    context_ = GlContext::create(options, &why_).release();
    if (context_) glGenVertexArrays(1, &vao_);
  }
  static void TearDownTestSuite() {
    // The vertex array goes first, because deleting it needs the context that the next line
    // destroys.
    if (context_) glDeleteVertexArrays(1, &vao_);
    delete context_;
    context_ = nullptr;
  }
  void SetUp() override {
    if (!context_) WT_SKIP_WITHOUT_GPU("no GLES 3 context: " + why_);
  }
  // The global cache pointer does not own its object, so it is cleared here to keep a test's cache
  // from reaching the next test.
  void TearDown() override { setProgramCache(nullptr); }

  fs::path folder() const { return dir_ / "shader-cache"; }
  // A new cache object on the same folder stands for another start of the program. The caller owns
  // it and must keep it alive for as long as buildProgram may use it, that is until the next
  // open() or TearDown.
  std::unique_ptr<ProgramCache> open(std::size_t capacity = ProgramCache::kDefaultCapacity) {
    auto cache = std::make_unique<ProgramCache>(folder(), ProgramCache::driverIdentity(), capacity);
    setProgramCache(cache.get());
    return cache;
  }
  fs::path entry(const ProgramCache& cache, const std::string& defines) const {
    return cache.entryPath(stage(kVertex, defines), stage(kFragment, defines));
  }

  // Builds the program through the cache (or from source) and reads the colour it draws.
  static glm::u8vec4 drawWith(const std::string& defines) {
    std::string error;
    const GLuint program = buildProgram(kVertex, kFragment, defines, &error);
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that has a
    // result.
    EXPECT_NE(program, 0u) << error;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kSize, kSize);
    // Black is neither expected colour, so a draw that does nothing fails the comparison.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glBindVertexArray(vao_);
    // No vertex buffers are needed: IDs 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), a
    // triangle that covers the whole viewport.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glm::u8vec4 pixel{};
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    glUseProgram(0);
    glDeleteProgram(program);
    return pixel;
  }

  test::TempDir dir_;
  static GlContext* context_;
  static GLuint vao_;
  static std::string why_;
};

GlContext* ProgramCacheTest::context_ = nullptr;
GLuint ProgramCacheTest::vao_ = 0;
std::string ProgramCacheTest::why_;

// RED 1.0 makes the fragment colour (1, 0, 1 - 1, 1), read back as 255, 0, 0, 255; RED 0.0 moves
// the full value to blue.
constexpr glm::u8vec4 kRedPixel{255, 0, 0, 255};
constexpr glm::u8vec4 kBluePixel{0, 0, 255, 255};

// The first cache finds an empty folder and reports Missing; the second must report Hit for both
// programs, asked for in the opposite order.
TEST_F(ProgramCacheTest, ASecondStartReadsTheProgramsTheFirstBuilt) {
  {
    auto first = open();
    ASSERT_TRUE(first->enabled()) << "llvmpipe offers a program binary format";
    EXPECT_EQ(drawWith(kRed), kRedPixel);
    EXPECT_EQ(first->lastOutcome(), ProgramCache::Outcome::Missing);
    EXPECT_EQ(drawWith(kBlue), kBluePixel);
  }
  auto second = open();
  EXPECT_EQ(drawWith(kBlue), kBluePixel);
  EXPECT_EQ(second->lastOutcome(), ProgramCache::Outcome::Hit);
  EXPECT_EQ(drawWith(kRed), kRedPixel);
  EXPECT_EQ(second->lastOutcome(), ProgramCache::Outcome::Hit);
}

// Each case spoils the red program's entry the way a crash, a full disk, a driver update, a
// shader change or a hostile folder would.
struct Damage {
  const char* name;
  // Receives the paths of both entries, which must already exist; only the red one is changed.
  std::function<void(const fs::path& red, const fs::path& blue)> apply;
};

std::string bytesOf(const fs::path& path) { return test::readFile(path); }

// The cases leave the file name alone, so the cache has to notice the damage from what it finds at
// the path. The copied blue entry is even well formed, just stored under the red program's name.
const Damage kDamages[] = {
    {"truncated", [](const fs::path& red, const fs::path&) { fs::resize_file(red, fs::file_size(red) / 2); }},
    {"empty", [](const fs::path& red, const fs::path&) { writeBytes(red, ""); }},
    {"one byte longer", [](const fs::path& red, const fs::path&) { writeBytes(red, bytesOf(red) + "x"); }},
    {"flipped byte",
     [](const fs::path& red, const fs::path&) {
       std::string bytes = bytesOf(red);
       // Three quarters in, for example index 750 of 1000 bytes. XOR with a nonzero value is
       // certain to change the byte while the length stays the same.
       bytes[bytes.size() * 3 / 4] ^= 0x5a;
       writeBytes(red, bytes);
     }},
    {"another driver's",
     [](const fs::path& red, const fs::path&) {
       std::string bytes = bytesOf(red);
       const size_t at = bytes.find(ProgramCache::driverIdentity());
       // The identity must stand verbatim in the entry for this case to work. A failed ASSERT
       // leaves only this lambda, not the test's loop.
       ASSERT_NE(at, std::string::npos);
       bytes[at] ^= 0x20;
       writeBytes(red, bytes);
     }},
    {"other sources'", [](const fs::path& red, const fs::path& blue) { fs::copy_file(blue, red, fs::copy_options::overwrite_existing); }},
    {"not an entry", [](const fs::path& red, const fs::path&) { writeBytes(red, std::string(4096, '\x7f')); }},
    {"a folder", [](const fs::path& red, const fs::path&) { fs::remove(red), fs::create_directory(red); }},
};

TEST_F(ProgramCacheTest, ADamagedEntryIsRebuiltAndRewritten) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // All cases share one temporary folder, so each starts by removing what the one before left
    // behind.
    fs::remove_all(folder());
    {
      auto cache = open();
      drawWith(kRed);
      drawWith(kBlue);
      // Both programs have been built by now, so both files exist for the damage to work on.
      damage.apply(entry(*cache, kRed), entry(*cache, kBlue));
    }
    {
      auto cache = open();
      EXPECT_EQ(drawWith(kRed), kRedPixel);
      EXPECT_EQ(cache->lastOutcome(), ProgramCache::Outcome::Rejected);
      EXPECT_FALSE(cache->lastProblem().empty());
    }
    // The third start shows whether the second one rewrote the entry: a Hit is only possible if a
    // good file is back in place.
    auto cache = open();
    EXPECT_EQ(drawWith(kRed), kRedPixel);
    // A folder in the entry's place cannot be replaced; the program is still built each time.
    if (std::string(damage.name) != "a folder") {
      EXPECT_EQ(cache->lastOutcome(), ProgramCache::Outcome::Hit);
    }
    EXPECT_EQ(drawWith(kBlue), kBluePixel);
  }
}

TEST_F(ProgramCacheTest, LinksAreNeitherReadNorWrittenThrough) {
  const fs::path victim = dir_.write("victim.txt", "keep me");
  {
    auto cache = open();
    drawWith(kRed);
    // The real entry has to go first, as create_symlink fails when the path already exists.
    fs::remove(entry(*cache, kRed));
    fs::create_symlink(victim, entry(*cache, kRed));
  }
  {
    auto cache = open();
    EXPECT_EQ(drawWith(kRed), kRedPixel);
    EXPECT_EQ(cache->lastOutcome(), ProgramCache::Outcome::Rejected);
    // The unchanged text shows that the rewrite replaced the link itself instead of following it
    // to its target.
    EXPECT_EQ(test::readFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(entry(*cache, kRed))) << "the link is replaced by a real entry";
  }

  // A cache folder that is a link is not used at all.
  fs::remove_all(folder());
  fs::create_directory(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", folder());
  auto cache = open();
  EXPECT_FALSE(cache->enabled());
  EXPECT_EQ(drawWith(kRed), kRedPixel);
  // The program was drawn from source, and nothing was stored through the linked folder.
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

TEST_F(ProgramCacheTest, TheFolderStaysUnderItsCapByDroppingTheOldest) {
  fs::path redEntry;
  std::uintmax_t one = 0;
  {
    auto cache = open();
    drawWith(kRed);
    redEntry = entry(*cache, kRed);
    // The cap is derived from a measured entry, because the size of a program binary depends on
    // the driver.
    one = fs::file_size(redEntry);
  }
  // Room for one entry but not two of similar size: with 1000 bytes each the cap is 1500, so
  // storing blue beside red would need 2000 and the older red has to go.
  auto cache = open(one + one / 2);
  drawWith(kBlue);
  EXPECT_TRUE(fs::exists(entry(*cache, kBlue)));
  EXPECT_FALSE(fs::exists(redEntry));
  std::uintmax_t total = 0;
  // Counts whatever lies in the folder, not just the two known entries, so leftover files would
  // count against the cap too.
  for (const auto& item : fs::directory_iterator(folder())) total += item.file_size();
  EXPECT_LE(total, one + one / 2);
}

}  // namespace
}  // namespace wt
