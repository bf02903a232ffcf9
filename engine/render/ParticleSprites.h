#pragma once
// The particle atlas, painted by code: a 2 x 2 grid of white sprites whose alpha is the shape
// (soft puff, spark streak, hard-edged chip, ring), in ParticleSprite order.
#include <cstdint>
#include <vector>

namespace wt {

constexpr int kParticleSpriteCell = 64;  ///< pixels a side of one sprite
constexpr int kParticleAtlasSize = 2 * kParticleSpriteCell;

// kParticleAtlasSize squared RGBA pixels, top row first.
std::vector<uint8_t> paintParticleAtlas();

}  // namespace wt
