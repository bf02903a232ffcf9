#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

#include "engine/scene/Content.h"

namespace wt {

namespace {

struct WavLayout {
  int sampleRate = 0;
  int channels = 0;
  int bytesPerSample = 0;
  uint64_t dataBytes = 0;
};

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The layout of a plain sample file (integer or float samples, every byte of its data present)
// read from its headers alone: a clip's length is all the game needs of it here, and the mixer
// reads the samples when it plays. Anything else (compressed, odd sizes, cut short) is left to
// the full reader, so that every file keeps the length it always had.
std::optional<WavLayout> plainWavLayout(const std::filesystem::path& file) {
  constexpr int kMostChunks = 64;  // bounds the walk through a damaged file
  constexpr uint16_t kIntegerSamples = 1, kFloatSamples = 3;
  std::error_code ec;
  const uint64_t fileBytes = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  unsigned char riff[12];
  if (ec || !in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  std::optional<WavLayout> layout;
  uint64_t at = sizeof riff;
  for (int n = 0; n < kMostChunks && at + 8 <= fileBytes; ++n) {
    unsigned char head[8];
    if (!in.seekg(static_cast<std::streamoff>(at)) || !in.read(reinterpret_cast<char*>(head), sizeof head)) break;
    const uint64_t size = le32(head + 4);
    const uint64_t body = at + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return std::nullopt;
      const uint16_t kind = le16(fmt), channels = le16(fmt + 2), blockAlign = le16(fmt + 12), bits = le16(fmt + 14);
      const uint32_t rate = le32(fmt + 4);
      const bool plain = (kind == kIntegerSamples && (bits == 8 || bits == 16 || bits == 32)) ||
                         (kind == kFloatSamples && bits == 32);
      if (!plain || channels == 0 || rate == 0 || rate > INT32_MAX || blockAlign != channels * (bits / 8)) {
        return std::nullopt;
      }
      layout = WavLayout{static_cast<int>(rate), channels, bits / 8, 0};
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!layout || size == 0 || body + size > fileBytes || size % static_cast<uint64_t>(layout->channels * layout->bytesPerSample)) {
        return std::nullopt;
      }
      layout->dataBytes = size;
      return layout;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  return std::nullopt;
}

// Every format SDL reads, by decoding the whole file.
std::optional<WavLayout> decodedWavLayout(const std::filesystem::path& file) {
  SDL_AudioSpec format;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &format, &data, &bytes)) return std::nullopt;
  SDL_FreeWAV(data);
  const int bytesPerSample = SDL_AUDIO_BITSIZE(format.format) / 8;
  if (format.freq <= 0 || format.channels == 0 || bytesPerSample <= 0) return std::nullopt;
  return WavLayout{format.freq, format.channels, bytesPerSample, bytes};
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& contentPath, const std::filesystem::path& file) {
  std::optional<WavLayout> layout = plainWavLayout(file);
  if (!layout) layout = decodedWavLayout(file);
  if (!layout) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->path = contentPath;
  clip->file = file;
  clip->sampleRate = layout->sampleRate;
  clip->channels = layout->channels;
  clip->length = static_cast<float>(layout->dataBytes) /
                 static_cast<float>(layout->sampleRate * layout->channels * layout->bytesPerSample);
  return clip;
}

ClipRef loadClip(Content& content, const std::string& path) {
  return content.get<AudioClip>(path, [&](const std::filesystem::path& file) { return AudioClip::load(path, file); });
}

void FieldCodec<ClipRef>::read(const nlohmann::json& j, ClipRef& v, const LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) ctx.fail("expected a clip path");
  const std::string path = j.get<std::string>();
  if (!ctx.content().exists(path)) ctx.fail("no such clip \"" + path + "\"");
  v = loadClip(ctx.content(), path);
  if (!v) ctx.fail("\"" + path + "\" is not a readable WAV file");
}

}  // namespace wt
