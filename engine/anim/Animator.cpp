/*
 * Connects an AnimationPlayer to scene objects. Binding happens once, on the first enable or the
 * first request, and resolves track names to child objects. After that, lateUpdate() advances the
 * player, evaluates the poses, writes those that changed to the parts and then calls the
 * followers. parts_, poses_ and written_ share one index per bound part and must stay in step with
 * the player's part order.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {

void Animator::describe(Fields& f) {
  f.field("clips", &Animator::clips).field("defaultClip", &Animator::defaultClip).op("playDefault", &Animator::playDefault);
}

void Animator::bind() {
  if (bound_) return;
  // Set before the clips are checked, so binding is tried once only; clips assigned afterwards are
  // not picked up.
  bound_ = true;
  if (!clips) return;
  std::vector<std::string> names;
  // Collects each part name once across the clips, so a part animated by several clips gets a
  // single entry.
  for (const auto& clip : clips->clips) {
    for (const auto& track : clip->tracks) {
      if (std::find(names.begin(), names.end(), track.part) == names.end()) names.push_back(track.part);
    }
  }
  std::vector<AnimatedPart> bound;
  for (const std::string& name : names) {
    SceneObject* part = object().findChild(name);
    if (!part) {
      const std::string text = "animation: object \"" + object().path() + "\" has no part \"" + name +
                               "\" for the tracks of " + clips->path;
      log().once(LogLevel::Warning, text, text);
      continue;
    }
    AnimatedPart p;
    p.name = name;
    // The transform the part has at binding time becomes its rest pose.
    p.rest.position = part->localPosition();
    p.rest.rotation = part->localRotation();
    p.rest.scale = part->localScale();
    bound.push_back(std::move(p));
    parts_.emplace_back(part);
    written_.push_back(bound.back().rest);
  }
  poses_.resize(bound.size());
  player_.bind(std::move(bound));
  player_.addClips(clips->clips);
  // Comes after addClips(), as the player refuses a default it doesn't hold. A crossFade() that
  // triggers the binding therefore blends from the default clip, not from the rest pose.
  if (!defaultClip.empty() && known(defaultClip)) player_.setDefaultClip(defaultClip);
}

bool Animator::known(std::string_view name) {
  if (player_.hasClip(name)) return true;
  const std::string file = clips ? clips->path : std::string("(no clip file)");
  const std::string key = "animation-clip|" + file + "|" + std::string(name);
  log().once(LogLevel::Warning, key,
             "animation: object \"" + object().path() + "\": no clip \"" + std::string(name) + "\" in " + file);
  return false;
}

bool Animator::crossFade(std::string_view name, float seconds) {
  bind();
  return known(name) && player_.crossFade(name, seconds);
}

bool Animator::play(std::string_view name) {
  bind();
  return known(name) && player_.play(name);
}

void Animator::playDefault() {
  bind();
  // Called for its warning only; the result is not needed.
  if (!player_.playDefault() && !defaultClip.empty()) known(defaultClip);
}

bool Animator::isPlaying(std::string_view name) const { return player_.isPlaying(name); }
bool Animator::hasClip(std::string_view name) const { return player_.hasClip(name); }

void Animator::onEnable() {
  if (bound_) {
    // onDisable() left nothing current, so the default clip has to be started again; on a first
    // binding, bind() does that itself.
    playDefault();
  } else {
    bind();
  }
}

// Resets the player only; no pose is written to the parts here.
void Animator::onDisable() { player_.stop(); }

void Animator::lateUpdate() {
  player_.advance(time().deltaTime);
  player_.evaluate(poses_);
  for (size_t i = 0; i < parts_.size(); ++i) {
    SceneObject* part = parts_[i].get();
    if (!part) continue;
    const PartPose& p = poses_[i];
    PartPose& w = written_[i];
    // Compares with the value last written, not with the part's present one, so a position set by
    // other code stays until the animated value changes.
    if (p.position != w.position) part->setLocalPosition(p.position);
    if (p.rotation != w.rotation) part->setLocalRotation(p.rotation);
    if (p.scale != w.scale) part->setLocalScale(p.scale);
    w = p;
  }
  for (size_t i = 0; i < followers_.size();) {
    if (followers_[i].owner) {
      // Runs after the loop above, so followers see every part in its new pose.
      followers_[i++].follower->followPose();
    } else {
      followers_.erase(followers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void Animator::addFollower(Component& owner, PoseFollower& follower) {
  // Adding a follower twice replaces its entry, so it is told once per pose.
  removeFollower(follower);
  followers_.push_back({Ref<Component>(&owner), &follower});
}

void Animator::removeFollower(const PoseFollower& follower) {
  std::erase_if(followers_, [&](const Follower& f) { return f.follower == &follower; });
}

void Animator::dumpState(nlohmann::json& out) const { out["clip"] = std::string(player_.currentClip()); }

}  // namespace wt
