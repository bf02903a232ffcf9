#pragma once
// An animation clip: keyframed local positions, rotations and scales of a model's parts, read
// from a clip file or a model file. The clip is immutable once loaded; an AnimationPlayer plays and blends clips.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

namespace wt {

template <class T>
struct AnimationKey {
  float time = 0.f;  // seconds from the clip's start [0, length]
  T value{};
};

// How a channel goes from one key to the next.
enum class KeyBlend : uint8_t {
  Linear,  // positions and scales linearly, rotations along the shorter arc
  Step,    // each key holds until the next one
};

// The keys of one part. Any list may be empty: that channel is then left to the part's rest
// pose. Keys are in strictly increasing time order.
struct AnimationTrack {
  std::string part;  // path of the part below the model root, e.g. "Body/LegFL"
  std::vector<AnimationKey<glm::vec3>> positions{};
  std::vector<AnimationKey<glm::quat>> rotations{};
  std::vector<AnimationKey<glm::vec3>> scales{};
  KeyBlend positionBlend = KeyBlend::Linear;
  KeyBlend rotationBlend = KeyBlend::Linear;
  KeyBlend scaleBlend = KeyBlend::Linear;

  // Before the first key the first key holds, after the last the last one holds. Call only
  // with a non-empty list.
  glm::vec3 positionAt(float time) const;
  glm::quat rotationAt(float time) const;
  glm::vec3 scaleAt(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 0.f;  // seconds, > 0
  bool loop = false;   // a looping clip wraps at its length; a once-only clip holds its last pose
  std::vector<AnimationTrack> tracks;

  const AnimationTrack* track(std::string_view part) const;
};

// The clips of one clip file, in file order.
using AnimationClipList = std::vector<std::shared_ptr<const AnimationClip>>;

// Reads the clips of a parsed clip file. `source` names the file in error messages. Throws
// std::runtime_error naming the file, clip, track and key of the first problem found.
//
// Format (rotations are Euler angles in degrees, applied as scene files apply them):
//   {"clips": [{"name": "Run", "length": 0.6, "loop": true,
//               "tracks": {"Body/LegFL": {"rot": [[0, [30,0,0]], [0.3, [-30,0,0]]]},
//                          "Body":       {"pos": [[0, [0,0.55,0]], [0.3, [0,0.62,0]]],
//                                         "scale": [[0, [1,1,1]], [0.3, [1,1.1,1]]]}}}]}
// "loop" defaults to false. Each key is [time, [x, y, z]].
AnimationClipList parseAnimationClips(const nlohmann::json& file, std::string_view source);

// Reads a clip file that starts from a model's clips: {"model": "models/players/lion.glb",
// "clips": [...]}. A clip named like one of `base` adds its tracks to that clip (its "length",
// when given, must be the model clip's; "tracks" may be left out, e.g. to set only "loop"; a
// track may not animate a part the model clip animates already); other clips are added as
// parseAnimationClips() reads them. The result holds every clip of `base`, then the new ones.
// The caller loads the model; "model" is only checked to be a text here.
AnimationClipList extendAnimationClips(const AnimationClipList& base, const nlohmann::json& file,
                                       std::string_view source);

// Reads and parses a clip file. Throws std::runtime_error naming the file when it can't be
// read, isn't JSON, or is malformed as above.
AnimationClipList loadAnimationClips(const std::filesystem::path& file);

}  // namespace wt
