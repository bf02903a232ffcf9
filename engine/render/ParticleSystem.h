#pragma once
// The world's effects: starts them by name ("Explosion", "WoodChips") from their content files
// (effects/<Name>.json, read once), keeps delayed bursts and steady streams going, and advances
// the particle pool once a frame. The render system owns it and offers it as a runtime service;
// headless runs have none, so game code that starts an effect does nothing there and plays the
// same. It also carries the camera shake that effects ask for. The quality level in force sets
// what share of each effect's particles is spawned, so slow devices draw lighter effects.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Subsystem.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ParticlePool.h"

namespace wt {

class Runtime;
struct CameraView;

class ParticleSystem : public Subsystem {
 public:
  static constexpr size_t kCapacity = 4096;

  explicit ParticleSystem(Runtime& runtime, size_t capacity = kCapacity);

  // Starts the bursts of the named effect at `position`, their cones turned to `up`. An
  // unknown or malformed effect logs one error (once per name) and does nothing.
  void start(std::string_view effect, const glm::vec3& position, const glm::vec3& up = {0.f, 1.f, 0.f});
  // Keeps an effect's streams going at `position` for `dt` more seconds; `clock` is the
  // caller's own seconds of this effect so far, advanced here.
  void sustain(std::string_view effect, const glm::vec3& position, float dt, float& clock);

  // The share (0..1) of every burst and stream spawned from now on; a burst that has any
  // particles keeps at least one (a flash, a scorch mark), a stream runs at that share of its rate.
  void setShare(float share);
  float share() const { return share_; }
  // How many of a burst of `count` particles a share of `share` spawns.
  static int sharedCount(int count, float share);

  // Releases delayed bursts that are due, then ages and moves every particle.
  void advance(float dt);
  // Adds the shake in force to a camera's view.
  void shakeView(CameraView& view) const;

  ParticlePool& pool() { return pool_; }
  size_t liveCount() const { return pool_.liveCount(); }
  // How many times the named effect has started (for tests and tools).
  int startedCount(std::string_view effect) const;

  void sceneUnloaded() override;

 private:
  struct Known {
    std::unique_ptr<EffectDescription> description;  // null: could not be loaded
    int started = 0;
  };
  struct Pending {
    const EmitterDescription* emitter = nullptr;
    glm::vec3 position{0.f}, up{0.f, 1.f, 0.f};
    float wait = 0.f;
    int count = 0;  // the share of the burst, fixed when the effect started
  };

  Known& lookUp(std::string_view effect);

  Runtime& runtime_;
  ParticlePool pool_;
  ParticleRandom random_;
  std::unordered_map<std::string, Known> known_;
  std::array<Pending, 64> pending_{};
  size_t pendingCount_ = 0;
  float share_ = 1.f;
  float shakeStrength_ = 0.f, shakeSeconds_ = 0.f, shakeLeft_ = 0.f, time_ = 0.f;
};

// Starts an effect through the runtime's particle system; does nothing in a run without one.
void startEffect(Runtime& runtime, std::string_view effect, const glm::vec3& position,
                 const glm::vec3& up = {0.f, 1.f, 0.f});
// Keeps an effect's streams going (see ParticleSystem::sustain); likewise a no-op without one.
void sustainEffect(Runtime& runtime, std::string_view effect, const glm::vec3& position, float dt, float& clock);

}  // namespace wt

// Notes
//
// Budget (bench_particle_bench, one core): 2,000 live particles aged, moved and turned into
// draw instances in 0.06-0.09 ms a frame on this shared machine; drawing them is one
// instanced draw of four vertices each, after the scene and before the screen passes.
//
// Limits: particles are not sorted (premultiplied colours keep additive ones order-free;
// overlapping smoke may layer in emission order), do not collide with the ground (debris
// sinks into it near the end of its life), and cast no shadows. A full pool drops new
// particles; 4,096 hold several explosions at once.
