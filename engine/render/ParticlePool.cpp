/*
 * Spawns, moves and retires particles held in parallel arrays, and turns them into quads to draw.
 * In each array the slots below live_ are the live ones: emit appends behind them, update steps
 * them and hands the dead to retire, and instances reads them. A slot points to its emitter
 * description, which update and instances read again on each call, so the description must stay in
 * place while its particles live.
 */
#include "engine/render/ParticlePool.h"

#include <algorithm>
#include <cmath>

namespace wt {

namespace {

// A unit vector inside a cone of `halfAngle` degrees around +y.
glm::vec3 inCone(float halfAngle, ParticleRandom& random) {
  // Height is drawn evenly between rim and pole because equal slices of a sphere's height have
  // equal area, so directions don't crowd around the axis. At 90 degrees cosMax is 0 and y covers
  // 0 to 1, a half sphere.
  const float cosMax = std::cos(glm::radians(halfAngle));
  const float y = 1.f - random.unit() * (1.f - cosMax);
  const float r = std::sqrt(std::max(0.f, 1.f - y * y));
  const float a = random.unit() * 6.2831853f;
  return {r * std::cos(a), y, r * std::sin(a)};
}

// Turns +y onto `up` (unit) by the shortest rotation.
glm::vec3 turnUpTo(const glm::vec3& v, const glm::vec3& up) {
  // Near either pole the axis below shrinks to nothing and can't be normalized, so straight down
  // is handled as a half turn about x.
  if (up.y > 0.9999f) return v;
  if (up.y < -0.9999f) return {v.x, -v.y, -v.z};
  const glm::vec3 axis = glm::normalize(glm::vec3(up.z, 0.f, -up.x));
  const float c = up.y, s = std::sqrt(1.f - c * c);
  return v * c + glm::cross(axis, v) * s + axis * glm::dot(axis, v) * (1.f - c);
}

}  // namespace

ParticlePool::ParticlePool(size_t capacity)
    : capacity_(capacity),
      position_(capacity),
      velocity_(capacity),
      age_(capacity),
      lifetime_(capacity),
      size_(capacity),
      rotation_(capacity),
      spin_(capacity),
      emitter_(capacity),
      instances_(capacity) {}

int ParticlePool::emit(const EmitterDescription& e, const glm::vec3& origin, const glm::vec3& up, int count,
                       ParticleRandom& random) {
  const glm::vec3 axis = glm::length(up) > 1e-6f ? glm::normalize(up) : glm::vec3(0, 1, 0);
  // A negative count becomes 0 and a full pool leaves no room, so live_ never passes capacity_.
  const int n = std::clamp(count, 0, static_cast<int>(capacity_ - live_));
  for (int k = 0; k < n; ++k) {
    const size_t i = live_++;
    const glm::vec3 dir = turnUpTo(inCone(e.spread, random), axis);
    glm::vec3 at = origin + axis * e.rise;
    if (e.radius > 0.f)
      at += glm::vec3(random.unit() - .5f, random.unit() - .5f, random.unit() - .5f) * (2.f * e.radius);
    position_[i] = at;
    velocity_[i] = dir * random.in(e.speed);
    age_[i] = 0.f;
    lifetime_[i] = random.in(e.lifetime);
    size_[i] = random.in(e.size);
    rotation_[i] = random.unit() * 6.2831853f;
    spin_[i] = random.in(e.spin) * (random.unit() < .5f ? -1.f : 1.f);
    emitter_[i] = &e;
  }
  return n;
}

// Needs i below live_. A new per-particle array must be copied here too, or the moved particle
// would take on the dead one's value.
void ParticlePool::retire(size_t i) {
  const size_t last = --live_;
  if (i == last) return;
  position_[i] = position_[last];
  velocity_[i] = velocity_[last];
  age_[i] = age_[last];
  lifetime_[i] = lifetime_[last];
  size_[i] = size_[last];
  rotation_[i] = rotation_[last];
  spin_[i] = spin_[last];
  emitter_[i] = emitter_[last];
}

void ParticlePool::update(float dt) {
  if (dt <= 0.f) return;
  for (size_t i = 0; i < live_;) {
    age_[i] += dt;
    // With the tolerance of timed waits, so that 60 frames of 1/60 s make the second.
    if (age_[i] >= lifetime_[i] - 1e-5f) {
      retire(i);  // the last one moves here and is looked at next
      continue;
    }
    const EmitterDescription& e = *emitter_[i];
    // The brake stops at 0: with drag 5 and a step of 0.25 s the factor would be -0.25 and throw
    // the particle backwards.
    velocity_[i] = (velocity_[i] + e.gravity * dt) * std::max(0.f, 1.f - e.drag * dt);
    position_[i] += velocity_[i] * dt;
    rotation_[i] += spin_[i] * dt;
    ++i;
  }
}

std::span<const ParticleInstance> ParticlePool::instances(const glm::vec3& cameraRight, const glm::vec3& cameraUp) {
  for (size_t i = 0; i < live_; ++i) {
    const EmitterDescription& e = *emitter_[i];
    const float t = age_[i] / lifetime_[i];
    glm::vec4 c = colorAt(e, t);
    c = glm::vec4(glm::vec3(c) * c.a, e.blend == ParticleBlend::Additive ? 0.f : c.a);
    float rotation = rotation_[i], length = 1.f;
    if (e.stretch > 0.f) {
      const glm::vec2 screen(glm::dot(velocity_[i], cameraRight), glm::dot(velocity_[i], cameraUp));
      const float speed = glm::length(screen);
      // A particle hardly moving across the screen gives no direction to align with, so it keeps
      // its own rotation.
      if (speed > 1e-4f) rotation = std::atan2(screen.y, screen.x);
      length = 1.f + speed * e.stretch;
    }
    // Born at 0.2 m with endSize 3, a particle is 0.4 m across halfway through its life.
    const float size = size_[i] * (1.f + (e.endSize - 1.f) * t);
    instances_[i] = {
        glm::vec4(position_[i], size), c,
        glm::vec4(rotation, static_cast<float>(e.sprite), e.facing == ParticleFacing::Ground ? 1.f : 0.f, length)};
  }
  return {instances_.data(), live_};
}

}  // namespace wt
