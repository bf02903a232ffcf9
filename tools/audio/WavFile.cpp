/*
 * Builds the whole file in memory, a 44-byte header followed by the samples, then writes it in one
 * go. The sizes in the header come from the sample count, so they are known before any sample is
 * converted.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace wt::synth {

namespace {
// RIFF fields are little-endian whatever the host is.
void put16(std::string& bytes, std::uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& bytes, std::uint32_t v) {
    put16(bytes, static_cast<std::uint16_t>(v & 0xffff));
    put16(bytes, static_cast<std::uint16_t>(v >> 16));
}
}  // namespace

bool writeWav(const std::filesystem::path& path, const Samples& samples) {
    constexpr std::uint16_t channels = 1;
    constexpr std::uint16_t bytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);

    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // Counts everything after this field: the 36 header bytes still to come plus the samples.
    put32(bytes, 36 + dataBytes);
    bytes += "WAVE";
    bytes += "fmt ";
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, channels);
    put32(bytes, sampleRate);
    put32(bytes, sampleRate * channels * bytesPerSample);
    put16(bytes, channels * bytesPerSample);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, dataBytes);
    for (float x : samples) {
        // Clamping first keeps the result within 16 bits. Full scale is symmetric: -1 gives
        // -32767, and 0.5 gives 16384.
        const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error is seen by the check below. A failed open
    // is reported there too.
    file.close();
    return !file.fail();
}

}  // namespace wt::synth
