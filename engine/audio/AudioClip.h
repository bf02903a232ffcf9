#pragma once
// A sound clip from a WAV content file: its content path and real length. The output
// device loads the samples it needs from the same file.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

struct AudioClip {
  std::string path;          // content path, e.g. "sounds/ui/button.wav"
  std::filesystem::path file;  // where it was found
  float length = 0.f;        // seconds
  int sampleRate = 0;
  int channels = 0;

  // Reads the WAV header; nullptr if the file is not a readable WAV.
  static std::shared_ptr<const AudioClip> load(const std::string& contentPath, const std::filesystem::path& file);
};

using ClipRef = std::shared_ptr<const AudioClip>;

// Loads (once) the clip at a content path; nullptr if missing or unreadable.
ClipRef loadClip(Content& content, const std::string& path);

template <>
struct FieldCodec<ClipRef> {
  static constexpr const char* kType = "clip";
  static void read(const nlohmann::json& j, ClipRef& v, const LoadContext& ctx);
  static nlohmann::json write(const ClipRef& v) { return v ? nlohmann::json(v->path) : nlohmann::json(nullptr); }
};

}  // namespace wt
