/*
 * Reads the tuning file at start, spawns a mine at each listed ground point, then checks the
 * unseen ones every frame and marks a mine the first time the player is within sight of it. The
 * marker is a component on the mine itself. The seen flag goes one way, so a mine stays marked
 * after the player walks off.
 */
#include "game/survival/MineSightings.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRef.h"
#include "engine/world/Terrain.h"
#include "game/survival/IslandSight.h"
#include "game/survival/TuningFile.h"

namespace wt {

void MineSightings::describe(Fields& f) { f.field("tuning", &MineSightings::tuning); }

void MineSightings::start() {
  Content* content = runtime().service<Content>();
  if (!content) throw std::runtime_error("no content to read " + tuning + " from");
  const TuningFile file(*content, tuning);
  const nlohmann::json& root = file.root();
  sightDistance_ = file.number(root, "", "sightDistance", 0.f);
  const std::string templatePath = file.text(root, "", "template");
  // The form of the path is tested first, so exists is asked only about a well-formed one.
  if (!Content::isValidPath(templatePath) || !content->exists(templatePath))
    file.fail("template", "names no template: \"" + templatePath + "\"");

  const nlohmann::json& marker = file.object(root, "", "marker");
  const nlohmann::json& color = file.list(marker, "marker", "color");
  if (color.size() != 4) file.fail("marker.color", "must be [r, g, b, a]");
  for (int i = 0; i < 4; ++i) {
    if (!color[static_cast<size_t>(i)].is_number()) file.fail("marker.color", "must be [r, g, b, a]");
    markerColor_[i] = color[static_cast<size_t>(i)].get<float>();
  }
  markerSize_ = file.number(marker, "marker", "size", 1.f);
  const std::string shape = file.text(marker, "marker", "shape");
  if (shape == "square") {
    markerShape_ = MarkerShape::Square;
  } else if (shape == "circle") {
    markerShape_ = MarkerShape::Circle;
  } else {
    file.fail("marker.shape", "must be \"square\" or \"circle\"");
  }

  const nlohmann::json& at = file.list(root, "", "at");
  std::vector<glm::vec2> ground;
  for (size_t i = 0; i < at.size(); ++i) ground.push_back(file.groundPoint(at[i], tuningPath("at", i)));

  // Laid only once the whole file has read well.
  const Terrain* terrain = runtime().findComponent<Terrain>();
  for (size_t i = 0; i < ground.size(); ++i) {
    const glm::vec2 g = ground[i];
    // A ground point is [x, z], so g.y is the world z. Without a terrain the mine is laid at
    // height 0.
    const glm::vec3 p{g.x, terrain ? terrain->heightAt(g.x, g.y) : 0.f, g.y};
    SceneObject* mine = spawn(runtime(), TemplateRef{templatePath}, p, glm::quat(1.f, 0.f, 0.f, 0.f));
    if (!mine) continue;  // the spawn has logged why
    // Numbered by place in the file: if the second spawn fails, the names run SurvivalLandmine1,
    // SurvivalLandmine3.
    mine->setName("SurvivalLandmine" + std::to_string(i + 1));
    mines_.push_back({mine, false});
  }
}

void MineSightings::update() {
  const SceneObject* player = nullptr;
  bool playerLooked = false;
  for (Mine& mine : mines_) {
    if (mine.seen) continue;
    SceneObject* o = mine.object.get();
    // Gone off before it was seen: there is nothing left to mark, and the entry stays in the list
    // as unseen.
    if (!o) continue;
    // The flag is kept apart from the pointer because null is also a valid answer. The search runs
    // at most once a frame, and not at all when no unseen mine is left.
    if (!playerLooked) {
      player = steeredCharacter(*this);
      playerLooked = true;
    }
    if (!withinSight(player, o->position(), sightDistance_)) continue;
    mine.seen = true;
    auto* marker = o->add<MinimapMarker>();
    marker->color = markerColor_;
    marker->size = markerSize_;
    marker->shape = markerShape_;
  }
}

void MineSightings::dumpState(nlohmann::json& out) const {
  int seen = 0;
  // Mines seen and since gone off still count, as entries are not removed from mines_.
  for (const Mine& m : mines_) seen += m.seen;
  out["mines"] = mines_.size();
  out["seen"] = seen;
}

}  // namespace wt
