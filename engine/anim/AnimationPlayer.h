#pragma once
// Plays named clips on a model's parts and blends between them: cross-fades, once-only and
// looping clips, a default clip. Knows nothing of scene objects: the caller feeds it frame time
// and copies the poses it evaluates onto the parts.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace wt {

// A part's transform relative to its parent.
struct PartPose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
};

struct AnimatedPart {
  std::string name;  // path below the model root, matched against the clips' track names
  PartPose rest;     // the pose the part blends towards where no clip animates it
};
// Note: `{pos, {}}` would value-initialise the quaternion to all zeros; write `{pos}` instead.

class AnimationPlayer {
 public:
  explicit AnimationPlayer(std::vector<AnimatedPart> parts = {});

  // Replaces the bound parts; evaluate() writes them in this order. Playback state is kept.
  void bind(std::vector<AnimatedPart> parts);
  const std::vector<AnimatedPart>& parts() const { return parts_; }

  // A clip with the name of one already held replaces it.
  void addClip(std::shared_ptr<const AnimationClip> clip);
  void addClips(const AnimationClipList& clips);
  bool hasClip(std::string_view name) const { return find(name) >= 0; }
  // Track names of the clip that match no bound part (a misspelt path, a model without that part).
  std::vector<std::string> unmatchedTracks(std::string_view clip) const;

  // The clip that plays at start and on playDefault(). When nothing plays yet it starts at once.
  // False (and no change) for a clip the player doesn't have.
  bool setDefaultClip(std::string_view name);
  std::string_view defaultClip() const { return defaultClip_; }

  // Blends from whatever plays now, a blend in progress included, to `name` over `seconds`
  // with linear weights (0 or less: at once). Asking again for the current clip continues it:
  // neither its time nor the fade restarts, so callers may ask every frame, and a once-only
  // clip that has ended keeps holding its last pose. Another clip continues from its current
  // time while it still runs with some weight, else starts from its beginning.
  // False (and no change) for a clip the player doesn't have.
  bool crossFade(std::string_view name, float seconds);
  // Starts `name` from its beginning at full weight and stops every other clip.
  bool play(std::string_view name);
  // play() of the default clip; false when there is none.
  bool playDefault();
  // Stops every clip: the parts return to their rest poses and nothing is current.
  void stop();

  // Moves clip times and fades on by `seconds` of (scaled) game time.
  void advance(float seconds);
  // Writes the blended pose of each bound part, in bind order, into out[0 .. parts().size()).
  // A part no playing clip animates keeps its rest pose; a clip that animates only some of a
  // part's channels (position, rotation, scale) leaves the others at rest.
  void evaluate(std::span<PartPose> out) const;

  // The clip last asked for (playing, fading in or holding its end); empty when none.
  std::string_view currentClip() const;
  // Blend weight in [0, 1]; the weights of all clips sum to at most 1, the rest is the rest pose.
  float weightOf(std::string_view name) const;
  // Seconds into the clip; 0 for a stopped or unknown clip.
  float timeOf(std::string_view name) const;
  // The clip runs: it has weight or is fading in, and its time still moves (a looping clip, or a
  // once-only clip before its end; once ended it holds its last pose but is no longer playing).
  bool isPlaying(std::string_view name) const;

 private:
  struct ClipState {
    std::shared_ptr<const AnimationClip> clip;
    std::vector<int> trackOfPart;  // per bound part: index into clip->tracks, or -1
    float time = 0.f;
    float weight = 0.f;
    float fadeFrom = 0.f;  // weight when the fade in progress began
    bool running = false;
  };

  int find(std::string_view name) const;
  void mapTracks(ClipState& state) const;
  void start(ClipState& state, bool fromBeginning);
  void finishFade();

  std::vector<AnimatedPart> parts_;
  std::vector<ClipState> states_;
  std::string defaultClip_;
  int current_ = -1;          // index into states_ of the clip last asked for
  float fadeDuration_ = 0.f;  // seconds; 0 when no fade is in progress
  float fadeElapsed_ = 0.f;
};

}  // namespace wt
