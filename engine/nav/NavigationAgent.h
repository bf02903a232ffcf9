#pragma once
// An animal's legs: the navigation crowd moves it towards its destination over the areas it may
// use (land, water or both), round obstacles and other agents. Every physics step its object is
// placed on the surface and turned to face where it goes; moving the object by hand puts the
// agent there.
#include <glm/glm.hpp>

#include "engine/scene/Fields.h"

namespace wt {

class NavigationSystem;

enum class NavAgentArea : uint8_t { Land, Water, Any };

template <>
struct FieldCodec<NavAgentArea> {
  static constexpr const char* kType = "area";
  static void read(const nlohmann::json& j, NavAgentArea& v, const LoadContext& ctx);
  static nlohmann::json write(const NavAgentArea& v);
};

class NavigationAgent : public Component {
 public:
  static void describe(Fields& f);

  float speed = 3.5f;               ///< top speed; may change at run time (0 halts it). [units/s, >= 0]
  float radius = 0.5f;              ///< kept clear of other agents. [units, 0 < value <= 2]
  float height = 1.5f;              ///< [units, > 0]
  float acceleration = 8.f;         ///< [units/s², >= 0]; read when placed
  float stoppingDistance = 0.3f;    ///< hasArrived() within this horizontal distance. [units, >= 0]
  NavAgentArea area = NavAgentArea::Land;  ///< "land", "water" or "any"; read when placed

  // Heads for the point of its areas nearest to `point`. False, keeping the old destination, when
  // none of its areas lies near; before the surface exists the request waits for it.
  bool setDestination(const glm::vec3& point);
  // Drops the destination: it slows to a halt.
  void stop();
  bool isStopped() const { return !hasDestination_; }
  bool hasDestination() const { return hasDestination_; }
  glm::vec3 destination() const { return destination_; }
  // Horizontal straight-line distance to the destination (0 without one). [units]
  float remainingDistance() const;
  bool hasArrived() const;
  // Standing on the surface (placed in the crowd).
  bool placed() const { return crowdId_ >= 0; }
  glm::vec3 velocity() const;
  uint32_t areaMask() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class NavigationSystem;
  NavigationSystem* system_ = nullptr;
  int crowdId_ = -1;
  bool registered_ = false;
  bool hasDestination_ = false;
  bool destinationSent_ = false;   // the crowd has the destination
  glm::vec3 destination_{0.f};
  float appliedSpeed_ = -1.f;
  uint32_t writtenVersion_ = 0;    // the object's transformVersion() after the last write
};

}  // namespace wt
