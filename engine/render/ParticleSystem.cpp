/*
 * Turns effect names into particles and camera shake. lookUp loads a description on first use and
 * keeps it in known_; start emits its bursts or queues the delayed ones, sustain feeds its
 * streams, and advance releases the queue before it steps the pool. Queue and pool hold bare
 * pointers into those descriptions, so an entry of known_ must not be dropped or reloaded while
 * either is in use.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Content.h"

namespace wt {

namespace {

// Effect names become file names: letters, digits and underscores only.
bool isEffectName(std::string_view name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

ParticleSystem::ParticleSystem(Runtime& runtime, size_t capacity) : runtime_(runtime), pool_(capacity) {}

ParticleSystem::Known& ParticleSystem::lookUp(std::string_view effect) {
  auto it = known_.find(std::string(effect));  // a short name stays in the small-string buffer
  if (it != known_.end()) return it->second;
  // The entry is made before loading, so a failure leaves a null description behind and later
  // calls neither read the file nor log again.
  Known& k = known_[std::string(effect)];
  const std::string file = "effects/" + std::string(effect) + ".json";
  try {
    if (!isEffectName(effect)) throw std::runtime_error("\"" + std::string(effect) + "\" is not an effect name");
    Content* content = runtime_.service<Content>();
    if (!content) throw std::runtime_error(file + ": no content folders");
    if (!content->exists(file)) throw std::runtime_error(file + ": no such effect");
    k.description = std::make_unique<EffectDescription>(parseEffect(*content->json(file), effect, file));
  } catch (const std::exception& e) {
    runtime_.log().error(std::string("effect ") + e.what());
  }
  return k;
}

void ParticleSystem::start(std::string_view effect, const glm::vec3& position, const glm::vec3& up) {
  Known& k = lookUp(effect);
  if (!k.description) return;
  ++k.started;
  for (const EmitterDescription& e : k.description->emitters) {
    const int count = sharedCount(e.count, share_);
    if (count == 0) continue;
    if (e.delay <= 0.f) {
      pool_.emit(e, position, up, count, random_);
    } else if (pendingCount_ < pending_.size()) {
      // With all 64 places taken, a further delayed burst is dropped.
      pending_[pendingCount_++] = {&e, position, up, e.delay, count};
    }
  }
  // A new shake takes over only if it is stronger than what remains of the present one. With 0.2 s
  // of 0.5 s left, a strength of 0.3 counts as 0.12, so 0.15 replaces it and 0.1 doesn't. The
  // floor on the seconds avoids 0 / 0 before the first shake.
  if (k.description->shakeStrength > shakeStrength_ * (shakeLeft_ / std::max(shakeSeconds_, 1e-3f))) {
    shakeStrength_ = k.description->shakeStrength;
    shakeSeconds_ = shakeLeft_ = k.description->shakeSeconds;
  }
}

void ParticleSystem::sustain(std::string_view effect, const glm::vec3& position, float dt, float& clock) {
  if (dt <= 0.f) return;
  Known& k = lookUp(effect);
  if (!k.description) return;
  const float before = clock;
  clock += dt;
  for (const EmitterDescription& e : k.description->emitters) {
    if (e.rate <= 0.f) continue;
    // Whole particles due between the two clock readings, so any frame rate emits the same.
    // A hair of tolerance keeps summed frame times from losing a particle at each whole one.
    constexpr float kSlack = 1e-4f;
    // Both clock readings use the present share, so changing it can't release a sudden batch. At
    // 20 a second, going from 0.09 s to 0.11 s passes from 1.8 to 2.2 and emits one particle.
    const float rate = e.rate * share_;
    const int n = static_cast<int>(std::floor(clock * rate + kSlack) - std::floor(before * rate + kSlack));
    if (n > 0) pool_.emit(e, position, {0.f, 1.f, 0.f}, n, random_);
  }
}

// Written so that a share that is not a number also becomes 0.
void ParticleSystem::setShare(float share) { share_ = share > 0.f ? std::min(share, 1.f) : 0.f; }

int ParticleSystem::sharedCount(int count, float share) {
  if (count <= 0 || !(share > 0.f)) return 0;
  if (share >= 1.f) return count;
  // Ten particles at a share of 0.25 give 2.5, rounded to 3; two at 0.1 round to 0 and are raised
  // to 1.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * share)));
}

void ParticleSystem::advance(float dt) {
  if (dt <= 0.f) return;
  time_ += dt;
  for (size_t i = 0; i < pendingCount_;) {
    Pending& p = pending_[i];
    p.wait -= dt;
    if (p.wait > 0.f) {
      ++i;
      continue;
    }
    pool_.emit(*p.emitter, p.position, p.up, p.count, random_);
    // The last entry fills the gap and i stays put, so that entry is also counted down in this
    // call.
    p = pending_[--pendingCount_];
  }
  pool_.update(dt);
  shakeLeft_ = std::max(0.f, shakeLeft_ - dt);
}

void ParticleSystem::shakeView(CameraView& view) const {
  if (shakeLeft_ <= 0.f || shakeSeconds_ <= 0.f) return;
  const float fade = shakeLeft_ / shakeSeconds_;
  // Squaring makes the shake die away quickly: halfway through, a strength of 0.3 m is down to
  // 0.075 m.
  const float a = shakeStrength_ * fade * fade;
  // Two incommensurate wobbles: a jolt, not a regular buzz.
  const glm::vec3 offset(a * std::sin(time_ * 53.f), a * std::sin(time_ * 41.f + 1.3f), 0.f);
  // Multiplying from the left shifts in view space, so the jolt runs along the screen's axes
  // wherever the camera looks.
  view.view = glm::mat4(1.f, 0, 0, 0, 0, 1.f, 0, 0, 0, 0, 1.f, 0, offset.x, offset.y, offset.z, 1.f) * view.view;
}

int ParticleSystem::startedCount(std::string_view effect) const {
  // Uses find because an entry inserted here would look like a failed load to lookUp, and the
  // effect could then never start.
  auto it = known_.find(std::string(effect));
  return it == known_.end() ? 0 : it->second.started;
}

// Descriptions and start counts stay, so the next scene doesn't read the files again.
void ParticleSystem::sceneUnloaded() {
  pool_.clear();
  pendingCount_ = 0;
  shakeLeft_ = 0.f;
}

void startEffect(Runtime& runtime, std::string_view effect, const glm::vec3& position, const glm::vec3& up) {
  if (ParticleSystem* particles = runtime.service<ParticleSystem>()) particles->start(effect, position, up);
}

// Without a particle system the caller's clock stands still.
void sustainEffect(Runtime& runtime, std::string_view effect, const glm::vec3& position, float dt, float& clock) {
  if (ParticleSystem* particles = runtime.service<ParticleSystem>()) particles->sustain(effect, position, dt, clock);
}

}  // namespace wt
