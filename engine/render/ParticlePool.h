#pragma once
// Every live particle of the world in one fixed pool, stored as parallel arrays so the update
// is a few tight loops. Nothing is allocated after construction: a full pool drops new
// particles rather than grow, and a dead particle's slot is filled by the last live one.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/render/ParticleEffect.h"

namespace wt {

// One particle as the renderer draws it: a quad of `size` metres at `position`, facing the
// camera or lying on the ground, its colour premultiplied (additive ones carry no alpha).
struct ParticleInstance {
  glm::vec4 positionSize;  ///< xyz centre, w size in metres
  glm::vec4 color;         ///< premultiplied rgb, a = how much it covers what is behind
  glm::vec4 shape;         ///< x rotation (radians), y sprite, z 1 when flat on the ground, w length factor
};

// Cheap, seeded and the pool's own: effects never draw from the game's random numbers, so a
// run with pictures plays exactly like one without.
class ParticleRandom {
 public:
  explicit ParticleRandom(uint64_t seed = 0x9e3779b97f4a7c15ull) : state_(seed | 1) {}
  float unit() {  // [0, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<float>(state_ >> 40) * (1.f / 16777216.f);
  }
  float in(FloatRange r) { return r.min + (r.max - r.min) * unit(); }

 private:
  uint64_t state_;
};

class ParticlePool {
 public:
  explicit ParticlePool(size_t capacity);

  // Emits up to `count` particles of `emitter` (which must outlive them) at `origin`, their
  // cone of directions turned from up to `up`. Returns how many fitted.
  int emit(const EmitterDescription& emitter, const glm::vec3& origin, const glm::vec3& up, int count,
           ParticleRandom& random);
  // Ages, moves and retires the particles by `dt` seconds.
  void update(float dt);
  void clear() { live_ = 0; }

  size_t liveCount() const { return live_; }
  size_t capacity() const { return capacity_; }

  // The live particles as instances seen with the camera's right and up axes (sparks stretch
  // along their motion on screen). The span stays valid until the next call.
  std::span<const ParticleInstance> instances(const glm::vec3& cameraRight, const glm::vec3& cameraUp);

 private:
  void retire(size_t i);

  size_t capacity_;
  size_t live_ = 0;
  std::vector<glm::vec3> position_, velocity_;
  std::vector<float> age_, lifetime_, size_, rotation_, spin_;
  std::vector<const EmitterDescription*> emitter_;
  std::vector<ParticleInstance> instances_;
};

}  // namespace wt
