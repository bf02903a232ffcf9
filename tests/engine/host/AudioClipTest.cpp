// A clip's length comes from its file's headers: integer and float samples, chunks of odd size
// before the samples, and files the headers alone cannot describe (cut short, not a wave).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "support/TempDir.h"

namespace wt {
namespace {

struct WaveFile {
  uint16_t kind;  // 1 integer samples, 3 float samples
  uint16_t channels;
  uint16_t bits;
  uint32_t rate;
  uint32_t frames;
  std::string chunkBefore;  // written as a "LIST" chunk ahead of the samples when not empty
  uint32_t framesMissing;   // the samples' header claims this many more than the file holds
};

void write(const std::filesystem::path& path, const WaveFile& w) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t block = w.channels * (w.bits / 8u);
  out.write("RIFF", 4);
  u32(0);  // readers take the chunks as they come
  out.write("WAVEfmt ", 8);
  u32(16), u16(w.kind), u16(w.channels), u32(w.rate), u32(w.rate * block), u16(static_cast<uint16_t>(block)),
      u16(w.bits);
  if (!w.chunkBefore.empty()) {
    out.write("LIST", 4);
    u32(static_cast<uint32_t>(w.chunkBefore.size()));
    out.write(w.chunkBefore.data(), static_cast<std::streamsize>(w.chunkBefore.size()));
    if (w.chunkBefore.size() % 2) out.put('\0');
  }
  out.write("data", 4);
  u32((w.frames + w.framesMissing) * block);
  const std::string samples(static_cast<size_t>(w.frames) * block, '\0');
  out.write(samples.data(), static_cast<std::streamsize>(samples.size()));
}

TEST(AudioClipTest, LengthFromTheHeadersOrTheWholeFile) {
  test::TempDir dir;
  struct Case {
    const char* name;
    WaveFile file;
    float seconds;  // < 0: not a clip
  };
  const Case cases[] = {
      // kind, channels, bits, rate, frames, chunk before, frames missing
      {"mono 16-bit", {1, 1, 16, 22050, 11025, "", 0}, 0.5f},
      {"stereo 8-bit", {1, 2, 8, 8000, 12000, "", 0}, 1.5f},
      {"float, odd chunk first", {3, 1, 32, 44100, 4410, "odd", 0}, 0.1f},
      {"cut short: the frames there", {1, 1, 16, 22050, 2205, "", 22050}, 0.1f},
      {"no channels", {1, 0, 16, 22050, 100, "", 0}, -1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / (std::string(c.name) + ".wav");
    write(path, c.file);
    const auto clip = AudioClip::load("sounds/x.wav", path);
    if (c.seconds < 0) {
      EXPECT_FALSE(clip);
      continue;
    }
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length, c.seconds, 1e-6);
    EXPECT_EQ(clip->channels, c.file.channels);
    EXPECT_EQ(clip->sampleRate, static_cast<int>(c.file.rate));
  }
  EXPECT_FALSE(AudioClip::load("sounds/y.wav", dir.write("text.wav", "RIFF....WAVE but nothing more")));
  EXPECT_FALSE(AudioClip::load("sounds/z.wav", dir / "missing.wav"));
}

}  // namespace
}  // namespace wt
