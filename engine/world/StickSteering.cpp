#include "engine/world/StickSteering.h"

#include <algorithm>
#include <cmath>

namespace wt {

namespace {

// Heading errors this large are turned away on the spot. [degrees]
constexpr float kTurnOnSpot = 80.f;
// The error at which X reaches full deflection; below it the turn eases off, so it never overshoots. [degrees]
constexpr float kFullTurn = 15.f;
// Share of the tightest possible turn that the speed is chosen for.
constexpr float kTurnMargin = 0.8f;

float horizontalDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

}  // namespace

void StickSteering::setPath(std::vector<glm::vec3> path) {
  path_ = std::move(path);
  next_ = path_.size() > 1 ? 1 : 0;
}

float StickSteering::headingError(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& to) {
  const glm::vec2 f = glm::vec2(forward.x, forward.z);
  const glm::vec2 d = glm::vec2(to.x - position.x, to.z - position.z);
  if (glm::dot(d, d) < 1e-12f || glm::dot(f, f) < 1e-12f) return 0.f;
  // Right of forward (x, z) is (-z, x) in this frame: +X right, -Z forward.
  const glm::vec2 right(-f.y, f.x);
  return glm::degrees(std::atan2(glm::dot(d, right), glm::dot(d, f)));
}

glm::vec2 StickSteering::axes(const glm::vec3& position, const glm::vec3& forward) {
  if (path_.empty()) return glm::vec2(0.f);
  while (next_ + 1 < path_.size() && horizontalDistance(position, path_[next_]) < kCornerRadius) ++next_;
  const glm::vec3& to = path_[next_];
  const float error = headingError(position, forward, to);
  const float x = std::clamp(error / kFullTurn, -1.f, 1.f);
  if (std::abs(error) > kTurnOnSpot) return {x, 0.f};
  // Walking at speed v while turning at rate w runs a circle of radius v / w; it reaches the
  // corner only if that circle is no wider than distance / (2 sin error).
  const float turnRate = glm::radians(kTurnRate) * std::abs(x);
  const float s = std::sin(glm::radians(std::abs(error)));
  const float distance = horizontalDistance(position, to);
  float y = 1.f;
  if (s > 1e-4f) y = std::min(1.f, kTurnMargin * turnRate * distance / (2.f * kWalkSpeed * s));
  return {x, std::max(y, 0.05f)};
}

}  // namespace wt
