#pragma once
// What an effect is made of, as its content file (effects/<Name>.json) describes it: emitters,
// each a burst or a steady stream of sprites with their lifetimes, motion, sizes and colours
// over life, and an optional camera shake. Parsing checks every field and names the file and
// the field on an error.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace wt {

// The sprites of the particle atlas, drawn by our own code (ParticleSprites.cpp).
enum class ParticleSprite : uint8_t { Soft, Spark, Chip, Ring };
enum class ParticleBlend : uint8_t { Alpha, Additive };
// Camera-facing, or lying flat on the ground (rings, scorch marks, glows on the floor).
enum class ParticleFacing : uint8_t { Camera, Ground };

struct FloatRange {
  float min = 0.f, max = 0.f;
};

struct EmitterDescription {
  ParticleSprite sprite = ParticleSprite::Soft;
  ParticleBlend blend = ParticleBlend::Alpha;
  ParticleFacing facing = ParticleFacing::Camera;
  int count = 0;                  ///< Particles in the burst when the effect starts. [Limit: 0..1024]
  float rate = 0.f;               ///< Particles a second while an emitter object keeps the effect going. [>= 0]
  float delay = 0.f;              ///< Seconds from the start to the burst. [>= 0]
  FloatRange lifetime{1.f, 1.f};  ///< Seconds. [> 0]
  FloatRange speed{0.f, 0.f};     ///< Metres a second, out from the origin.
  float spread = 180.f;           ///< Half-angle of the cone of directions around up, degrees. [0..180]
  float radius = 0.f;             ///< Particles start within this sphere around the origin, metres.
  float rise = 0.f;               ///< Height above the origin where they start, metres.
  glm::vec3 gravity{0.f};         ///< Metres a second squared (smoke rises: positive y).
  float drag = 0.f;               ///< Fraction of speed lost a second. [>= 0]
  FloatRange size{0.2f, 0.2f};    ///< Metres across at birth (chosen once per particle).
  float endSize = 1.f;            ///< Size at death as a factor of the birth size.
  FloatRange spin{0.f, 0.f};      ///< Radians a second.
  float stretch = 0.f;            ///< Length added along the motion per metre a second (sparks).
  // Colour over life, premultiplied on draw; the keys are spaced evenly from birth to death.
  std::array<glm::vec4, 4> colors{};
  int colorCount = 1;
};

struct EffectDescription {
  std::string name;
  std::vector<EmitterDescription> emitters;
  float shakeStrength = 0.f;  ///< Camera shake at the start, metres at its peak.
  float shakeSeconds = 0.f;
};

// Throws std::runtime_error "<file>: <what is wrong>" on a malformed description.
EffectDescription parseEffect(const nlohmann::json& json, std::string_view name, std::string_view file);

// The colour of an emitter's particle at `t` (0 birth .. 1 death).
glm::vec4 colorAt(const EmitterDescription& e, float t);

}  // namespace wt
