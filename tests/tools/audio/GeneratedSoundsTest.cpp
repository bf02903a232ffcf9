// Checks the clips the audio generator wrote into the build: every expected file is there, in the
// format the mixer loads, of a sensible length, normalised, audible at once and free of edge clicks.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const std::filesystem::path soundsDir = std::filesystem::path(WT_GENERATED_DIR) / "sounds";
// Samples per second; the manifest and each clip's header must agree with it.
constexpr int clipRate = 22050;

struct Expected {
    const char* file;
    double minSeconds;
    double maxSeconds;
};

// The manifest test compares counts as well as names, so a clip added to the generator needs a row
// here too.
const Expected expectedClips[] = {
    {"music/song1.wav", 40.0, 60.0},       {"music/song2.wav", 40.0, 60.0},       {"music/song3.wav", 40.0, 60.0},
    {"ui/button.wav", 0.05, 0.12},         {"ui/typing.wav", 0.04, 0.09},         {"fx/bite.wav", 0.4, 0.6},
    {"ui/record.wav", 0.6, 1.2},
    {"player/walk1.wav", 0.4, 0.5},        {"player/walk2.wav", 0.4, 0.5},        {"player/walk3.wav", 0.4, 0.5},
    {"player/walk4.wav", 0.4, 0.5},        {"player/run1.wav", 0.25, 0.35},       {"player/run2.wav", 0.25, 0.35},
    {"player/run3.wav", 0.25, 0.35},       {"player/run4.wav", 0.25, 0.35},       {"player/swim.wav", 1.0, 1.4},
    {"player/hit1.wav", 0.3, 0.4},         {"player/hit2.wav", 0.3, 0.4},         {"player/hit3.wav", 0.3, 0.4},
    {"player/tool_change.wav", 0.25, 0.35}, {"player/pickup.wav", 0.3, 0.4},      {"player/explosion.wav", 1.3, 1.7},
    {"world/tree_break.wav", 1.0, 1.4},    {"world/rock_break.wav", 0.8, 1.0},    {"world/crate_break.wav", 0.7, 0.9},
};

// Builds the value from the highest byte down: 22 56 00 00 in hex becomes 0x5622, or 22050. The
// unsigned cast stops bytes of 0x80 and above from being sign-extended. The caller makes sure that
// four bytes exist at the offset.
std::uint32_t le32(const std::vector<char>& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::uint16_t le16(const std::vector<char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Reads a 16-bit mono PCM file at the clip rate; any other layout fails the calling test.
std::vector<float> readClip(const std::string& file) {
    std::ifstream in(soundsDir / file, std::ios::binary);
    const std::vector<char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> samples;
    // The fixed offsets below assume the plain 44-byte header with "data" at byte 36. A missing
    // file reads as empty and ends here too, before any of them is touched.
    if (b.size() < 44) {
        ADD_FAILURE() << file << " is missing or too short";
        return samples;
    }
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    EXPECT_EQ(std::string(b.data() + 8, 8), "WAVEfmt ");
    // The RIFF size leaves out the first eight bytes, the tag and the size field itself.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(le16(b, 20), 1) << "PCM";
    EXPECT_EQ(le16(b, 22), 1) << "mono";
    EXPECT_EQ(le32(b, 24), static_cast<std::uint32_t>(clipRate));
    EXPECT_EQ(le16(b, 34), 16) << "bits per sample";
    EXPECT_EQ(std::string(b.data() + 36, 4), "data");
    const std::uint32_t dataBytes = le32(b, 40);
    EXPECT_EQ(dataBytes, b.size() - 44);
    // A failed EXPECT does not stop the function, so the smaller size keeps the loop inside the
    // buffer even when the header claims more. Halving turns bytes into 16-bit samples and drops
    // an odd last byte.
    const std::size_t count = std::min<std::size_t>(dataBytes, b.size() - 44) / 2;
    samples.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(static_cast<std::int16_t>(le16(b, 44 + 2 * i))) / 32768.0f;
    return samples;
}

// The floor turns silence into -180 dB instead of minus infinity; a level of 0.5 gives about -6
// dB.
double toDb(double level) {
    return 20.0 * std::log10(std::max(level, 1e-9));
}

// Covers from up to but not including to; an empty range counts as silence.
double rmsOf(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

std::map<std::string, double> manifestDurations() {
    std::ifstream in(soundsDir / "manifest.json");
    const nlohmann::json manifest = nlohmann::json::parse(in);
    EXPECT_EQ(manifest.at("sampleRate").get<int>(), clipRate);
    std::map<std::string, double> durations;
    for (const auto& clip : manifest.at("clips")) {
        const auto file = clip.at("file").get<std::string>();
        // Checked before the assignment, which would otherwise let a second entry silently replace
        // the first.
        EXPECT_FALSE(durations.contains(file)) << file << " listed twice";
        durations[file] = clip.at("duration").get<double>();
    }
    return durations;
}

TEST(GeneratedSounds, ManifestListsExactlyTheExpectedClipsWithTheirLengths) {
    const std::map<std::string, double> durations = manifestDurations();
    // Equal counts, together with the lookup of each expected name below, rule out extra clips in
    // the manifest.
    EXPECT_EQ(durations.size(), std::size(expectedClips));
    for (const Expected& clip : expectedClips) {
        SCOPED_TRACE(clip.file);
        ASSERT_TRUE(durations.contains(clip.file));
        const double seconds = durations.at(clip.file);
        EXPECT_GE(seconds, clip.minSeconds);
        EXPECT_LE(seconds, clip.maxSeconds);
        // The length may differ by one sample, about 0.045 ms, which leaves room for rounding in
        // the manifest.
        EXPECT_NEAR(static_cast<double>(readClip(clip.file).size()) / clipRate, seconds, 1.0 / clipRate);
    }
}

TEST(GeneratedSounds, EveryClipIsNormalisedAudibleAtOnceAndClickFree) {
    for (const Expected& clip : expectedClips) {
        SCOPED_TRACE(clip.file);
        const std::vector<float> s = readClip(clip.file);
        ASSERT_FALSE(s.empty());
        float peak = 0.0f;
        for (float x : s) peak = std::max(peak, std::fabs(x));
        // Accepts peaks from about 0.67 to 0.75 of full scale.
        EXPECT_NEAR(toDb(peak), -3.0, 0.5);
        // The peak alone would pass a single spike in near silence; the average over the whole
        // clip must exceed about 0.018.
        EXPECT_GT(toDb(rmsOf(s, 0, s.size())), -35.0);
        // A sound that starts late feels like input lag.
        const auto firstLoud = std::find_if(s.begin(), s.end(), [](float x) { return std::fabs(x) > 0.01f; });
        EXPECT_LT(static_cast<double>(firstLoud - s.begin()) / clipRate, 0.1);
        // A clip that begins or ends away from zero makes the speaker jump, heard as a click;
        // 0.002 is about 65 of the 32768 steps.
        EXPECT_LT(std::fabs(s.front()), 0.002f);
        EXPECT_LT(std::fabs(s.back()), 0.002f);
    }
}

TEST(GeneratedSounds, SongsFadeIntoTheirLoopPoint) {
    for (const char* file : {"music/song1.wav", "music/song2.wav", "music/song3.wav"}) {
        SCOPED_TRACE(file);
        const std::vector<float> s = readClip(file);
        // More than a second of samples keeps the unsigned subtraction below from wrapping round.
        ASSERT_GT(s.size(), static_cast<std::size_t>(clipRate));
        const std::size_t lastTenth = s.size() - clipRate / 10;
        // Twenty decibels down means that the last tenth of a second has less than a tenth of the
        // song's average amplitude.
        EXPECT_LT(toDb(rmsOf(s, lastTenth, s.size())), toDb(rmsOf(s, 0, s.size())) - 20.0);
    }
}

// Normalised correlation at zero lag of the overlapping part.
double similarity(const std::vector<float>& a, const std::vector<float>& b) {
    // Clips of unequal length are compared over the shorter one, from their first samples.
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    // Identical clips give 1, and so does a louder or quieter copy, since the energies divide the
    // volume out. The small term avoids dividing by zero when a clip is silent.
    return ab / std::sqrt(aa * bb + 1e-12);
}

TEST(GeneratedSounds, VariantsOfOneSoundAreNotCopies) {
    const std::vector<std::vector<std::string>> families{
        {"player/walk1.wav", "player/walk2.wav", "player/walk3.wav", "player/walk4.wav"},
        {"player/run1.wav", "player/run2.wav", "player/run3.wav", "player/run4.wav"},
        {"player/hit1.wav", "player/hit2.wav", "player/hit3.wav"},
        {"music/song1.wav", "music/song2.wav", "music/song3.wav"},
    };
    for (const auto& family : families) {
        std::vector<std::vector<float>> clips;
        for (const std::string& file : family) clips.push_back(readClip(file));
        // Starting j after i compares each pair once and no clip with itself: four walks make six
        // pairs. Clips are in the order of family, so the same index names the file in a failure.
        for (std::size_t i = 0; i < clips.size(); ++i)
            for (std::size_t j = i + 1; j < clips.size(); ++j)
                EXPECT_LT(similarity(clips[i], clips[j]), 0.9) << family[i] << " vs " << family[j];
    }
}

}  // namespace
