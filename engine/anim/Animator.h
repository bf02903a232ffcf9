#pragma once
// Plays a model's clips on its parts: the scene objects below it named by the clips' track paths.
// The parts are bound when the component is first enabled (so requests made in other components'
// start() already work); the default clip starts then. After every frame's updates (lateUpdate, so
// that every request of the frame is in) it advances by the frame's scaled time and writes the
// parts' local positions, rotations and scales, then tells its pose followers. Disabling stops
// it; enabling it again replays the default clip. A request for a clip the model lacks does
// nothing and is logged once per clip name. The clip file may be a model file (its animations)
// or a clip file that extends one.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClipSet.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/PoseFollower.h"
#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"

namespace wt {

class Animator : public Component {
 public:
  static void describe(Fields& f);

  AnimationClipsRef clips;   ///< content path of the clip file
  std::string defaultClip;   ///< plays from the start and on playDefault()

  // Blends to `name` over `seconds`; asking again for the clip already playing or fading in
  // continues it. False for a clip the model lacks.
  bool crossFade(std::string_view name, float seconds);
  // Starts `name` from its beginning at full weight.
  bool play(std::string_view name);
  void playDefault();
  bool isPlaying(std::string_view name) const;
  bool hasClip(std::string_view name) const;
  // The clip last asked for; empty when none.
  std::string_view currentClip() const { return player_.currentClip(); }
  float weightOf(std::string_view name) const { return player_.weightOf(name); }
  float timeOf(std::string_view name) const { return player_.timeOf(name); }
  size_t boundPartCount() const { return parts_.size(); }

  // `follower` (a component of `owner`) is told after every pose this animator writes, until it
  // is removed or `owner` is destroyed.
  void addFollower(Component& owner, PoseFollower& follower);
  void removeFollower(const PoseFollower& follower);

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  void dumpState(nlohmann::json& out) const override;

 private:
  void bind();
  bool known(std::string_view name);

  AnimationPlayer player_;
  std::vector<Ref<SceneObject>> parts_;  // in the player's bind order
  std::vector<PartPose> poses_;
  std::vector<PartPose> written_;  // what the parts were last given, so resting parts stay clean
  struct Follower {
    Ref<Component> owner;
    PoseFollower* follower;
  };
  std::vector<Follower> followers_;
  bool bound_ = false;
};

}  // namespace wt
