#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include "engine/scene/Content.h"

namespace wt {

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& contentPath, const std::filesystem::path& file) {
  SDL_AudioSpec format;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &format, &data, &bytes)) return nullptr;
  SDL_FreeWAV(data);
  const int bytesPerSample = SDL_AUDIO_BITSIZE(format.format) / 8;
  if (format.freq <= 0 || format.channels == 0 || bytesPerSample <= 0) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->path = contentPath;
  clip->file = file;
  clip->sampleRate = format.freq;
  clip->channels = format.channels;
  clip->length = static_cast<float>(bytes) / static_cast<float>(format.freq * format.channels * bytesPerSample);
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
