/*
 * Draws a round map centred on a target object. The layout step placed() works out which of the
 * UiSystem's markers lie inside the circle and where; draw() later paints border, background,
 * picture, those markers and the target's dot, each over the one before. height_ sets the scale of
 * both the markers and the picture, which keeps them aligned. start() reads it from the
 * preferences, and every zoom goes through setHeight(), which clamps and saves it.
 */
#include "engine/ui/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"

namespace wt {

void Minimap::describe(Fields& f) {
  f.field("target", &Minimap::target)
      .field("map", &Minimap::map)
      .field("worldMin", &Minimap::worldMin)
      .field("worldMax", &Minimap::worldMax)
      .field("background", &Minimap::background)
      .field("borderColor", &Minimap::borderColor)
      .field("borderWidth", &Minimap::borderWidth)
      .field("targetColor", &Minimap::targetColor)
      .field("targetSize", &Minimap::targetSize)
      .field("defaultHeight", &Minimap::defaultHeight)
      .field("minHeight", &Minimap::minHeight)
      .field("maxHeight", &Minimap::maxHeight)
      .field("zoomStep", &Minimap::zoomStep);
  f.op("ZoomIn", &Minimap::ZoomIn).op("ZoomOut", &Minimap::ZoomOut);
}

void Minimap::start() {
  const float stored = prefs().getFloat(kHeightKey, defaultHeight);
  // A stored height of zero or less gives way to the default. The inner max keeps the bounds in
  // order, since std::clamp is undefined when the lower exceeds the upper: a range of 15 to 10
  // becomes 15 to 15.
  height_ = std::clamp(stored > 0.f ? stored : defaultHeight, minHeight, std::max(minHeight, maxHeight));
}

void Minimap::setHeight(float h) {
  height_ = std::clamp(h, minHeight, std::max(minHeight, maxHeight));
  prefs().setFloat(kHeightKey, height_);
  prefs().save();
}

void Minimap::ZoomIn() { setHeight(height_ / std::max(zoomStep, 1.01f)); }
void Minimap::ZoomOut() { setHeight(height_ * std::max(zoomStep, 1.01f)); }

float Minimap::radius() const {
  const Rect& r = placement().rect;
  return std::min(r.width, r.height) * 0.5f;
}

glm::vec2 Minimap::centreWorld() const {
  const SceneObject* t = target.get();
  // Without a living target the map centres on the world origin.
  if (!t || !t->alive()) return glm::vec2(0.f);
  const glm::vec3 p = t->position();
  return {p.x, p.z};
}

glm::vec2 Minimap::toScreen(glm::vec3 world) const {
  // North (-z) is up on the screen, whose y grows downwards: world z maps straight onto y.
  const float pixelsPerUnit = radius() / std::max(height_, 1e-3f);
  // With a radius of 100 pixels and a height of 40 the scale is 2.5, so an object 10 units along
  // +x from the target shows 25 pixels right of the centre.
  return placement().centre() + (glm::vec2(world.x, world.z) - centreWorld()) * pixelsPerUnit;
}

void Minimap::placed() {
  // Emptied before the early return, so that without a UiSystem no markers stay from an earlier
  // pass.
  placed_.clear();
  const UiSystem* ui = runtime().subsystem<UiSystem>();
  if (!ui) return;
  const float r = radius();
  const glm::vec2 c = placement().centre();
  for (const MinimapMarker* m : ui->markers()) {
    if (!m->alive() || !m->activeAndEnabled() || m->removed()) continue;
    const float size = m->size * placement().scale.y;
    const glm::vec2 at = toScreen(m->object().position());
    const glm::vec2 d = at - c;
    // A marker must fit with its half size: in a radius of 100 one of size 10 is kept at distance
    // 95 and dropped at 96. The corners of a square are not counted.
    if (std::sqrt(d.x * d.x + d.y * d.y) + size * 0.5f > r) continue;
    placed_.push_back({m, at, size});
  }
}

void Minimap::draw(UiDrawContext& ctx) {
  const float r = radius();
  if (r <= 0.f) return;
  const glm::vec2 c = placement().centre();
  const float border = std::max(borderWidth * placement().scale.y, 0.f);
  if (border > 0.f) {
    const float rb = r + border;
    // A corner radius of half the side turns the square into a disc. The border is a whole disc,
    // and the background drawn over it leaves its rim.
    ctx.canvas.fillRect({c.x - rb, c.y - rb, 2.f * rb, 2.f * rb}, borderColor, rb);
  }
  const Rect circle{c.x - r, c.y - r, 2.f * r, 2.f * r};
  ctx.canvas.fillRect(circle, background, r);
  if (TextureHandle t = ctx.resources.texture(map)) {
    // The window of the picture around the target, mapped onto the circle.
    const glm::vec2 span = glm::max(worldMax - worldMin, glm::vec2(1e-3f));
    // With the default area of -100 to 100, the target at the origin and a height of 40, the
    // window runs from 60 / 200 = 0.3 to 140 / 200 = 0.7. Near the area's edge it reaches outside
    // 0..1.
    const glm::vec2 lo = (centreWorld() - glm::vec2(height_) - worldMin) / span;
    const glm::vec2 hi = (centreWorld() + glm::vec2(height_) - worldMin) / span;
    ImageStyle style;
    style.texture = t;
    style.uv = {lo.x, lo.y, hi.x, hi.y};
    style.cornerRadius = r;
    ctx.canvas.drawImage(circle, style);
  }
  for (const PlacedMarker& m : placed_) {
    const float h = m.size * 0.5f;
    const float corner = m.marker->shape == MarkerShape::Circle ? h : 0.f;
    ctx.canvas.fillRect({m.centre.x - h, m.centre.y - h, m.size, m.size}, m.marker->color, corner);
  }
  // The target: a dot with a smaller one ahead of it showing where it faces.
  const float ts = targetSize * placement().scale.y;
  ctx.canvas.fillRect({c.x - ts * 0.5f, c.y - ts * 0.5f, ts, ts}, targetColor, ts * 0.5f);
  if (const SceneObject* t = target.get()) {
    const glm::vec3 f = t->forward();
    glm::vec2 dir(f.x, f.z);
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // A target facing straight up or down has no direction on the map; dividing by its near-zero
    // length would give a meaningless one, so the small dot is left out.
    if (len > 1e-4f) {
      dir /= len;
      const float ns = ts * 0.5f;
      // At a size of 12 the small dot is 6 wide and sits 10.2 pixels ahead, just clear of the
      // large one, whose edge is at 6.
      const glm::vec2 nose = c + dir * ts * 0.85f;
      ctx.canvas.fillRect({nose.x - ns * 0.5f, nose.y - ns * 0.5f, ns, ns}, targetColor, ns * 0.5f);
    }
  }
}

void Minimap::dumpState(nlohmann::json& out) const {
  out["cameraHeight"] = height_;
  // Counts the markers inside the circle at the last layout pass, not all that are registered.
  out["markers"] = placed_.size();
  out["visible"] = object().activeInHierarchy();
}

}  // namespace wt
