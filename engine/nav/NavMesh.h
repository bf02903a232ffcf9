#pragma once
// The walkable surface of a level: built once from the level's triangles and obstacles, then asked
// for paths, nearest points and whether a point stands on land or in water.
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wt {

// Area ids of the walkable surface. The walkable ones are single bits, so queries combine them into a
// mask: NavArea::Land | NavArea::Water.
namespace NavArea {
inline constexpr uint8_t None = 0;  // not walkable
inline constexpr uint8_t Land = 1;
inline constexpr uint8_t Water = 2;
inline constexpr uint32_t Any = Land | Water;
}  // namespace NavArea

// A solid thing standing on the ground (tree trunk, rock, crate) that nobody walks through.
struct NavObstacle {
  enum class Shape { Cylinder, Box };

  Shape shape = Shape::Cylinder;
  glm::vec3 base{0.0f};      ///< Centre of the bottom face. [world units]
  float height = 2.0f;       ///< [units] [Limit: > 0]
  float radius = 0.5f;       ///< Cylinder only. [units] [Limit: > 0]
  glm::vec2 halfSize{0.5f};  ///< Box only: half extents along the box's own x and z. [units] [Limit: > 0]
  float yaw = 0.0f;          ///< Box only: rotation about +y. [radians]

  static NavObstacle cylinder(glm::vec3 base, float radius, float height);
  static NavObstacle box(glm::vec3 base, glm::vec2 halfSize, float height, float yaw = 0.0f);
};

// The body the surface is shaped for: walls and obstacles keep `radius` clear, low ceilings, high
// steps and steep slopes are left out.
struct NavAgentShape {
  float radius = 0.5f;            ///< [units] [Limit: > 0]
  float height = 1.8f;            ///< [units] [Limit: > 0]
  float maxClimb = 0.5f;          ///< Highest step walked up or down. [units] [Limit: >= 0]
  float maxSlopeDegrees = 45.0f;  ///< [degrees] [Limit: 0 < value < 90]
};

struct NavBuildInput {
  std::vector<glm::vec3> vertices;     ///< [world units]
  std::vector<uint32_t> indices;       ///< Three per triangle.
  std::vector<uint8_t> triangleAreas;  ///< One NavArea id per triangle.
  std::vector<NavObstacle> obstacles;  ///< Carved out of the surface, widened by the agent radius.
  NavAgentShape agent;
  float cellSize = 0.3f;    ///< Horizontal sampling step; smaller is finer and slower. [units] [Limit: > 0]
  float cellHeight = 0.2f;  ///< Vertical sampling step. [units] [Limit: > 0]
};

// A file that keeps a built surface between runs, so that building the same input again loads it.
// The file is checked through before any of it is used; one that fails is ignored and replaced.
struct NavSavedSurface {
  std::filesystem::path file;  ///< Empty: nothing is kept.
  // What the last build did with it:
  bool loaded = false;       ///< the surface came from the file
  std::string rejected;      ///< why a file that was there was not used
  bool stale = false;        ///< it was sound but made for another input or version
  std::string writeProblem;  ///< why the built surface could not be kept
};

class NavCrowd;

// Not safe to query from several threads at once: queries share one search buffer.
class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Replaces the surface. On failure returns false, says why in `error` (when given) and keeps the
  // previous surface. Anything under a water surface is left out (a lake bed is walkable for nobody).
  // With `saved`, loads the surface from its file when that was made from this very input, and
  // otherwise builds it and writes the file.
  bool build(const NavBuildInput& input, std::string* error = nullptr, NavSavedSurface* saved = nullptr);
  bool isBuilt() const;
  int polygonCount() const;

  // Corners of the shortest path from `from` to `to` over polygons of `areaMask`, both ends included.
  // Each end is first moved to the nearest polygon of the mask within `searchExtents` (half sizes).
  // Empty when an end finds no polygon or the path cannot reach `to`.
  std::vector<glm::vec3> findPath(glm::vec3 from, glm::vec3 to, uint32_t areaMask,
                                  glm::vec3 searchExtents = {2.0f, 4.0f, 2.0f}) const;

  // The point of `areaMask` nearest to `p` within the box of half sizes `searchExtents`.
  std::optional<glm::vec3> nearestPoint(glm::vec3 p, uint32_t areaMask, glm::vec3 searchExtents) const;

  // Whether the foot position `p` lies over a polygon of `areaMask`, no further above or below it than
  // the agent's climb height.
  bool isOnArea(glm::vec3 p, uint32_t areaMask) const;

  struct Impl;

 private:
  friend class NavCrowd;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wt
