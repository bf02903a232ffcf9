// Synthesises every sound and song the game plays into a folder, with a manifest of durations.
//   wt_generate_audio [--stats] OUTPUT_DIR
// The output is the same on every run: all randomness comes from fixed seeds.
#include "ClipTable.h"
#include "Signal.h"
#include "WavFile.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace wt::synth;

namespace {

constexpr double peakDb = -3.0;

struct ManifestEntry {
    std::string file;
    std::size_t samples;
};

// The offset goes first, since shifting the samples after the fades would lift their ends off
// zero. The peak is set last because the earlier steps can change it.
void finish(Samples& samples, const ClipRecipe& recipe) {
    removeDc(samples);
    fadeIn(samples, recipe.fadeInSeconds);
    fadeOut(samples, recipe.fadeOutSeconds);
    normalisePeak(samples, peakDb);
}

double toDb(float level) {
    // Silence has no finite logarithm, so it is reported as -120.
    return level > 0.0f ? 20.0 * std::log10(level) : -120.0;
}

bool writeManifest(const fs::path& path, const std::vector<ManifestEntry>& entries) {
    std::ofstream out(path, std::ios::trunc);
    out << "{\n  \"sampleRate\": " << sampleRate << ",\n  \"clips\": [\n";
    char seconds[32];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::snprintf(seconds, sizeof seconds, "%.6f", static_cast<double>(entries[i].samples) / sampleRate);
        out << "    {\"file\": \"" << entries[i].file << "\", \"duration\": " << seconds << "}"
            << (i + 1 < entries.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    // Closing flushes what is still buffered, so a late write error shows in the result. A file
    // that failed to open is reported the same way.
    out.close();
    return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
    bool stats = false;
    fs::path outputDir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--stats") {
            stats = true;
        } else if (outputDir.empty() && !arg.starts_with("-")) {
            outputDir = arg;
        } else {
            // An unknown option or a second folder empties the path, which leads to the usage text
            // and exit code 2.
            outputDir.clear();
            break;
        }
    }
    if (outputDir.empty()) {
        std::fprintf(stderr, "usage: %s [--stats] OUTPUT_DIR\n", argv[0]);
        return 2;
    }

    try {
        std::vector<ClipRecipe> recipes = songRecipes();
        // Effects follow the songs, and the manifest keeps that order.
        for (ClipRecipe& recipe : effectRecipes()) recipes.push_back(std::move(recipe));

        std::vector<ManifestEntry> manifest;
        for (const ClipRecipe& recipe : recipes) {
            Samples samples = recipe.render();
            finish(samples, recipe);
            const fs::path path = outputDir / recipe.file;
            // Recipe files may lie in subfolders. A failure here throws and ends in the handler
            // below.
            fs::create_directories(path.parent_path());
            if (!writeWav(path, samples)) {
                std::fprintf(stderr, "wt_generate_audio: cannot write %s\n", path.c_str());
                return 1;
            }
            if (stats) {
                std::printf("%-24s %7.3f s  peak %6.2f dBFS  rms %6.2f dBFS\n", recipe.file.c_str(),
                            static_cast<double>(samples.size()) / sampleRate, toDb(peakOf(samples)),
                            toDb(rmsOf(samples)));
            }
            // Recorded only once the clip is on disk. The manifest itself is written after the
            // last clip, so a run that fails on a clip writes none.
            manifest.push_back({recipe.file, samples.size()});
        }
        if (!writeManifest(outputDir / "manifest.json", manifest)) {
            std::fprintf(stderr, "wt_generate_audio: cannot write the manifest in %s\n", outputDir.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wt_generate_audio: %s\n", e.what());
        return 1;
    }
    return 0;
}
