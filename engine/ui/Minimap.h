#pragma once
// The HUD's round map: a top-down view of the world around a target object, north (-z) up
// (the map never turns, so landmarks stay where the player learnt them; the target's dot
// shows its heading instead). Draws a map picture of a known world area, or a plain
// background, masked to the circle inscribed in its rectangle, with a dot for every active
// MinimapMarker within range.
//
// Zoom is a top-down camera height: the circle's radius covers that many world units. It is
// kept in the progress store under "MinimapCameraHeight", read at start and written by
// ZoomIn()/ZoomOut() (bindable to +/- buttons).
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/MinimapMarker.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiElement.h"

namespace wt {

class Minimap : public UiElement {
 public:
  static void describe(Fields& f);

  Ref<SceneObject> target;                     ///< Whose surroundings are shown; none: the world origin.
  SpriteRef map;                               ///< Picture of the area worldMin..worldMax, north up; none: background.
  glm::vec2 worldMin{-100.f, -100.f};          ///< World x, z at the picture's top-left corner.
  glm::vec2 worldMax{100.f, 100.f};            ///< World x, z at its bottom-right corner.
  glm::vec4 background{0.16f, 0.3f, 0.18f, 0.9f};
  glm::vec4 borderColor{1.f, 1.f, 1.f, 0.85f};
  float borderWidth = 3.f;                     ///< Reference pixels.
  glm::vec4 targetColor{1.f};
  float targetSize = 12.f;                     ///< Reference pixels.
  float defaultHeight = 40.f;                  ///< World units, when the store has no zoom yet. [Limit: > 0]
  float minHeight = 15.f;                      ///< World units.
  float maxHeight = 160.f;                     ///< World units.
  float zoomStep = 1.25f;                      ///< Height factor of one ZoomOut(). [Limit: > 1]

  static constexpr const char* kHeightKey = "MinimapCameraHeight";

  void ZoomIn();
  void ZoomOut();
  float cameraHeight() const { return height_; }

  struct PlacedMarker {
    const MinimapMarker* marker;
    glm::vec2 centre;  ///< Window pixels.
    float size;        ///< Window pixels.
  };
  // The markers inside the circle as of the last layout pass, in the order they are drawn.
  const std::vector<PlacedMarker>& placedMarkers() const { return placed_; }
  // Window pixels where a world position (x, z) shows, as of the last layout pass.
  glm::vec2 toScreen(glm::vec3 world) const;

  void start() override;
  void draw(UiDrawContext& ctx) override;
  bool blocksPointer() const override { return false; }
  void dumpState(nlohmann::json& out) const override;

 protected:
  void placed() override;

 private:
  void setHeight(float h);
  glm::vec2 centreWorld() const;
  float radius() const;

  float height_ = 40.f;
  std::vector<PlacedMarker> placed_;
};

}  // namespace wt
