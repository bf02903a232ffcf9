#pragma once
// Steers a character along a path with the two joystick axes, the way a player would: X turns it
// (50 degrees per second per unit, positive to the right) and Y walks it along its forward axis
// (3 units per second per unit). It slows down for sharp turns, so that it never circles a corner
// it cannot turn into, and turns on the spot when the way lies behind it.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace wt {

class StickSteering {
 public:
  static constexpr float kTurnRate = 50.f;   ///< [degrees/s per unit of X]
  static constexpr float kWalkSpeed = 3.f;   ///< [units/s per unit of Y]
  static constexpr float kCornerRadius = 0.5f;  ///< a corner this close counts as passed. [units]

  // Corners of the way, from where the character stands to the goal.
  void setPath(std::vector<glm::vec3> path);
  const std::vector<glm::vec3>& path() const { return path_; }
  bool hasPath() const { return !path_.empty(); }
  // The axes for this frame, for a character at `position` facing `forward`.
  glm::vec2 axes(const glm::vec3& position, const glm::vec3& forward);
  // Signed horizontal angle from `forward` to the direction of `to`; positive to the right. [degrees]
  static float headingError(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& to);

 private:
  std::vector<glm::vec3> path_;
  size_t next_ = 0;
};

}  // namespace wt
