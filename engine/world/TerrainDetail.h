#pragma once
// The ground's tiling detail, made by code when first needed: one square picture whose four
// channels are grey patterns that repeat without a seam, one per layer (R grass blades, G trail
// dirt and pebbles, B sand ripples, A rock strata and cracks). The terrain shader lights its layer colours
// with them; mud borrows the dirt pattern.
#include <cstdint>
#include <memory>

#include "engine/render/ImageData.h"

namespace wt {

// `size` texels a side (a power of two, >= 16); the same picture for the same arguments.
ImageData makeTerrainDetail(int size, uint32_t seed = 1);

// The shared picture every terrain draws with, made on first use.
std::shared_ptr<const ImageData> terrainDetail();

}  // namespace wt
