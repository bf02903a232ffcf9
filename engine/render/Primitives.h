#pragma once
// Low-poly solids built on the CPU, centred on the origin with +y up, flat-shaded (each face
// has its own vertices) and painted with one vertex colour.
#include <functional>

#include <glm/glm.hpp>

#include "engine/render/HeightField.h"
#include "engine/render/MeshData.h"

namespace wt::primitives {

inline constexpr glm::vec4 kWhite{1.0f};

MeshData box(const glm::vec3& size, const glm::vec4& color = kWhite);
// `segments` around the vertical axis [Limit: >= 3], `rings` from pole to pole [Limit: >= 2].
MeshData sphere(float radius, int segments = 12, int rings = 8, const glm::vec4& color = kWhite);
MeshData cylinder(float radius, float height, int segments = 12, const glm::vec4& color = kWhite);
// Base disc at -height/2, apex at +height/2.
MeshData cone(float radius, float height, int segments = 12, const glm::vec4& color = kWhite);
// `height` is the whole length, caps included; below 2 * radius it becomes a sphere.
// `rings` counts the bands of each cap.
MeshData capsule(float radius, float height, int segments = 12, int rings = 4,
                 const glm::vec4& color = kWhite);
// A flat grid in the xz plane facing +y; `subdivisions` cells along each side [Limit: >= 1].
MeshData plane(float width, float depth, int subdivisions = 1, const glm::vec4& color = kWhite);

// Paints each terrain triangle from its centre and face normal (sand low down, rock on slopes...).
using TerrainColoring = std::function<glm::vec4(const glm::vec3& center, const glm::vec3& normal)>;
// Two flat triangles per grid cell, in world coordinates of the field.
MeshData heightField(const HeightField& field, const glm::vec4& color = kWhite);
MeshData heightField(const HeightField& field, const TerrainColoring& coloring);

}  // namespace wt::primitives
