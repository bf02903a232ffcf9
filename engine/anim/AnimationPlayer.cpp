/*
 * Mixes clips by weight. Each held clip has a state with its time, weight and running flag, and
 * current_ is the index of the clip last asked for. play() and crossFade() choose that clip,
 * advance() moves weights and times on, and evaluate() only reads the states to build poses, so a
 * frame calls advance() first. States are not removed, so current_ stays valid when clips are
 * added or replaced.
 */
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

namespace wt {

namespace {

// Fades end in the first frame whose accumulated time reaches the duration within this, so that
// 18 frames of 1/60 s finish a 0.3 s fade.
constexpr float kTimeTolerance = 1e-6f;

}  // namespace

AnimationPlayer::AnimationPlayer(std::vector<AnimatedPart> parts) { bind(std::move(parts)); }

void AnimationPlayer::bind(std::vector<AnimatedPart> parts) {
  parts_ = std::move(parts);
  for (auto& state : states_) mapTracks(state);
}

// Resolves names to indices once, so evaluate() needs no string compares. It must run again
// whenever the parts or the state's clip change; if two tracks name the same part, the first wins.
void AnimationPlayer::mapTracks(ClipState& state) const {
  state.trackOfPart.assign(parts_.size(), -1);
  const auto& tracks = state.clip->tracks;
  for (size_t p = 0; p < parts_.size(); ++p) {
    for (size_t t = 0; t < tracks.size(); ++t) {
      if (tracks[t].part == parts_[p].name) {
        state.trackOfPart[p] = static_cast<int>(t);
        break;
      }
    }
  }
}

void AnimationPlayer::addClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  const int existing = find(clip->name);
  ClipState* state;
  if (existing >= 0) {
    state = &states_[existing];
  } else {
    state = &states_.emplace_back();
  }
  state->clip = std::move(clip);
  // A replaced clip keeps its playback state, so a time of 0.9 s is cut to 0.6 s when the new clip
  // is only that long.
  state->time = std::min(state->time, state->clip->length);
  mapTracks(*state);
}

void AnimationPlayer::addClips(const AnimationClipList& clips) {
  for (const auto& clip : clips) addClip(clip);
}

std::vector<std::string> AnimationPlayer::unmatchedTracks(std::string_view clip) const {
  std::vector<std::string> out;
  const int i = find(clip);
  // An unknown clip gives an empty list, the same answer as a clip whose tracks all match.
  if (i < 0) return out;
  const auto& state = states_[i];
  for (size_t t = 0; t < state.clip->tracks.size(); ++t) {
    if (std::find(state.trackOfPart.begin(), state.trackOfPart.end(), static_cast<int>(t)) == state.trackOfPart.end()) {
      out.push_back(state.clip->tracks[t].part);
    }
  }
  return out;
}

int AnimationPlayer::find(std::string_view name) const {
  // A model holds a dozen clips at most; a scan beats hashing the name every request.
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].clip->name == name) return static_cast<int>(i);
  }
  return -1;
}

bool AnimationPlayer::setDefaultClip(std::string_view name) {
  if (find(name) < 0) return false;
  defaultClip_ = name;
  if (current_ < 0) play(name);
  return true;
}

void AnimationPlayer::start(ClipState& state, bool fromBeginning) {
  if (fromBeginning) state.time = 0.f;
  state.running = true;
}

bool AnimationPlayer::crossFade(std::string_view name, float seconds) {
  const int i = find(name);
  if (i < 0) return false;
  // The clip asked for last is already on its way in (or in, or holding its end): go on with it.
  if (i == current_) return true;
  ClipState& target = states_[i];
  // A clip still fading out goes on from its present time, which avoids a jump in the pose; a
  // stopped or ended one restarts at 0.
  start(target, !(target.running && target.weight > 0.f));
  current_ = i;
  if (!(seconds > 0.f)) {
    // Needs current_ set already, since finishFade() gives that clip full weight and resets the
    // others.
    finishFade();
    return true;
  }
  // Starting from the present weights lets a new fade interrupt another without a jump. With A and
  // B at 0.5 each, halfway into a fade to C they are at 0.25 each and C is at 0.5.
  for (auto& state : states_) state.fadeFrom = state.weight;
  fadeDuration_ = seconds;
  fadeElapsed_ = 0.f;
  return true;
}

bool AnimationPlayer::play(std::string_view name) {
  const int i = find(name);
  if (i < 0) return false;
  current_ = i;
  finishFade();
  start(states_[i], true);
  return true;
}

bool AnimationPlayer::playDefault() { return !defaultClip_.empty() && play(defaultClip_); }

void AnimationPlayer::stop() {
  for (auto& state : states_) {
    state.weight = 0.f;
    state.time = 0.f;
    state.running = false;
  }
  // With no current clip, the next crossFade() to the same name starts it instead of returning
  // early. Clearing the duration keeps advance() from bringing weights back out of the old
  // fadeFrom values.
  current_ = -1;
  fadeDuration_ = 0.f;
}

void AnimationPlayer::finishFade() {
  for (size_t i = 0; i < states_.size(); ++i) {
    auto& state = states_[i];
    if (static_cast<int>(i) == current_) {
      state.weight = 1.f;
    } else {
      state.weight = 0.f;
      state.time = 0.f;
      state.running = false;
    }
  }
  fadeDuration_ = 0.f;
}

void AnimationPlayer::advance(float seconds) {
  if (!(seconds > 0.f)) return;
  if (fadeDuration_ > 0.f) {
    fadeElapsed_ += seconds;
    if (fadeElapsed_ >= fadeDuration_ - kTimeTolerance) {
      // Runs before the clip times move, so clips that have faded out are reset and not advanced
      // below.
      finishFade();
    } else {
      const float progress = fadeElapsed_ / fadeDuration_;
      for (size_t i = 0; i < states_.size(); ++i) {
        auto& state = states_[i];
        const float to = static_cast<int>(i) == current_ ? 1.f : 0.f;
        state.weight = state.fadeFrom + (to - state.fadeFrom) * progress;
      }
    }
  }
  for (auto& state : states_) {
    if (!state.running) continue;
    const float length = state.clip->length;
    state.time += seconds;
    if (state.clip->loop) {
      // Keeps the overshoot so the loop stays even: 0.5 s plus 0.25 s in a 0.6 s clip gives 0.15
      // s. A step longer than the clip wraps as well.
      state.time = length > 0.f ? std::fmod(state.time, length) : 0.f;
    } else if (state.time >= length) {
      state.time = length;
      // The weight stays, so evaluate() goes on showing the last pose at the clamped time.
      state.running = false;
    }
  }
}

void AnimationPlayer::evaluate(std::span<PartPose> out) const {
  const size_t count = std::min(out.size(), parts_.size());
  for (size_t p = 0; p < count; ++p) {
    const PartPose& rest = parts_[p].rest;
    glm::vec3 position(0.f);
    // All zeros rather than identity, because this is a sum and identity would add a rotation of
    // its own.
    glm::quat rotation(0.f, 0.f, 0.f, 0.f);
    glm::vec3 scale(0.f);
    float total = 0.f;
    for (const auto& state : states_) {
      if (state.weight <= 0.f) continue;
      glm::vec3 pos = rest.position;
      glm::quat rot = rest.rotation;
      glm::vec3 size = rest.scale;
      if (const int t = state.trackOfPart[p]; t >= 0) {
        const AnimationTrack& track = state.clip->tracks[t];
        if (!track.positions.empty()) pos = track.positionAt(state.time);
        if (!track.rotations.empty()) rot = track.rotationAt(state.time);
        if (!track.scales.empty()) size = track.scaleAt(state.time);
      }
      // q and -q are the same rotation; summing them from opposite hemispheres would cancel.
      if (glm::dot(rot, rest.rotation) < 0.f) rot = -rot;
      position += state.weight * pos;
      rotation += state.weight * rot;
      scale += state.weight * size;
      total += state.weight;
    }
    // The rest pose fills whatever weight the clips leave. A clip 30% into a fade from a stopped
    // player gets 0.3 and the rest pose 0.7, so the total is about 1 and the divisions below never
    // meet zero.
    const float restWeight = std::max(0.f, 1.f - total);
    position += restWeight * rest.position;
    rotation += restWeight * rest.rotation;
    scale += restWeight * rest.scale;
    total += restWeight;
    // A weighted sum of unit quaternions is shorter than 1 when they differ, so it is normalised;
    // a sum too close to zero has no usable direction and falls back to the rest rotation.
    const float length = glm::length(rotation);
    out[p].position = position / total;
    out[p].rotation = length > 1e-6f ? rotation / length : rest.rotation;
    out[p].scale = scale / total;
  }
}

std::string_view AnimationPlayer::currentClip() const {
  return current_ < 0 ? std::string_view() : std::string_view(states_[current_].clip->name);
}

float AnimationPlayer::weightOf(std::string_view name) const {
  const int i = find(name);
  return i < 0 ? 0.f : states_[i].weight;
}

float AnimationPlayer::timeOf(std::string_view name) const {
  const int i = find(name);
  return i < 0 ? 0.f : states_[i].time;
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
  const int i = find(name);
  return i >= 0 && states_[i].running;
}

}  // namespace wt
