// The sound output on SDL's dummy audio driver, which plays (silently) in real time: a clip is
// playing until its length has passed, channels grow with the sources, files decode once.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerAudioDevice.h"
#include "support/TempDir.h"

namespace wt {
namespace {

using Clock = std::chrono::steady_clock;

// A mono 16-bit sine tone.
void writeWav(const std::filesystem::path& path, float seconds, int rate = 22050) {
  const auto frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + frames * 2);
  out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate) * 2), u16(2), u16(16);
  out.write("data", 4);
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
}

class MixerAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    device = MixerAudioDevice::open(&why);
    ASSERT_TRUE(device) << why;
  }

  std::shared_ptr<const AudioClip> clip(const std::string& name, float seconds) {
    const auto file = dir / name;
    writeWav(file, seconds);
    auto c = AudioClip::load("sounds/" + name, file);
    EXPECT_TRUE(c);
    return c;
  }

  // Seconds until the channel stops, at most `limit`.
  double secondsUntilSilent(int channel, double limit) {
    const auto begin = Clock::now();
    while (device->isPlaying(channel)) {
      if (std::chrono::duration<double>(Clock::now() - begin).count() > limit) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::chrono::duration<double>(Clock::now() - begin).count();
  }

  test::TempDir dir;
  std::unique_ptr<MixerAudioDevice> device;
};

TEST_F(MixerAudioDeviceTest, AClipPlaysForItsLengthOrUntilStopped) {
  auto tone = clip("tone.wav", 0.4f);
  ASSERT_TRUE(tone);
  const int channel = device->openChannel();
  ASSERT_GE(channel, 0);
  EXPECT_FALSE(device->isPlaying(channel));

  device->play(channel, *tone, 0.5f);
  EXPECT_TRUE(device->isPlaying(channel));
  const double played = secondsUntilSilent(channel, 5.0);
  EXPECT_FALSE(device->isPlaying(channel)) << "still playing after " << played << " s";
  EXPECT_GE(played, 0.3);  // a loaded machine makes it later, never earlier

  device->play(channel, *tone, 1.f);
  EXPECT_TRUE(device->isPlaying(channel));
  device->stop(channel);
  EXPECT_FALSE(device->isPlaying(channel));
  EXPECT_EQ(device->cachedClipCount(), 1u);  // decoded once for both plays
  EXPECT_TRUE(device->lastError().empty()) << device->lastError();
}

TEST_F(MixerAudioDeviceTest, ChannelsGrowWithTheSourcesAndAreIndependent) {
  auto tone = clip("long.wav", 2.f);
  ASSERT_TRUE(tone);
  std::vector<int> channels;
  for (int i = 0; i < 40; ++i) channels.push_back(device->openChannel());
  for (size_t i = 0; i < channels.size(); ++i) {
    ASSERT_GE(channels[i], 0);
    for (size_t j = 0; j < i; ++j) ASSERT_NE(channels[i], channels[j]);
  }
  device->play(channels.back(), *tone, 1.f);
  device->play(channels.front(), *tone, 1.f);
  device->stop(channels.front());
  EXPECT_TRUE(device->isPlaying(channels.back()));
  EXPECT_FALSE(device->isPlaying(channels.front()));

  // A closed channel falls silent and is handed out again.
  device->closeChannel(channels.back());
  EXPECT_FALSE(device->isPlaying(channels.back()));
  EXPECT_EQ(device->openChannel(), channels.back());
  EXPECT_FALSE(device->isPlaying(-1));
  EXPECT_FALSE(device->isPlaying(10000));
}

// As the game quits: the output goes on a thread of its own; an output opened next (a test's,
// in the same process) waits for it and plays.
TEST_F(MixerAudioDeviceTest, AnOutputClosingInTheBackgroundLetsTheNextOneOpen) {
  auto tone = clip("tone.wav", 2.f);
  ASSERT_TRUE(tone);
  device->play(device->openChannel(), *tone, 1.f);
  MixerAudioDevice::closeInBackground(std::move(device));
  std::string why;
  device = MixerAudioDevice::open(&why);
  ASSERT_TRUE(device) << why;
  const int channel = device->openChannel();
  device->play(channel, *tone, 1.f);
  EXPECT_TRUE(device->isPlaying(channel));
  EXPECT_TRUE(device->lastError().empty()) << device->lastError();
}

TEST_F(MixerAudioDeviceTest, AnUndecodableClipPlaysNothingAndSaysWhy) {
  const auto file = dir.write("broken.wav", "RIFF but not really a wave file");
  AudioClip broken;
  broken.path = "sounds/broken.wav";
  broken.file = file;
  broken.length = 1.f;
  const int channel = device->openChannel();
  device->play(channel, broken, 1.f);
  EXPECT_FALSE(device->isPlaying(channel));
  EXPECT_NE(device->lastError().find("sounds/broken.wav"), std::string::npos) << device->lastError();
}

}  // namespace
}  // namespace wt
