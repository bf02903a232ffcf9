#pragma once
// Writes a clip as a 16-bit PCM mono WAV file at the clip rate.
#include "Signal.h"

#include <filesystem>

namespace wt::synth {

// Samples are clamped to [-1, 1]; returns false if the file could not be written.
bool writeWav(const std::filesystem::path& path, const Samples& samples);

}  // namespace wt::synth
