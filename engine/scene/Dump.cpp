/*
 * Writes the state of a running game as one JSON document. dumpWorld() records the scene and time
 * values, then dumpObject() walks down from each root. The objects end up in one flat array,
 * parents before their children, and are told apart by path rather than by nesting.
 */
#include "engine/scene/Dump.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace wt {

namespace {

void dumpObject(const SceneObject& o, nlohmann::json& out) {
  nlohmann::json j;
  j["path"] = o.path();
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["activeSelf"] = o.activeSelf();
  j["activeInHierarchy"] = o.activeInHierarchy();
  j["persistent"] = o.persistent();
  const glm::vec3 p = o.position();
  j["position"] = {p.x, p.y, p.z};
  nlohmann::json comps = nlohmann::json::array();
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    nlohmann::json cj;
    cj["type"] = c->typeName();
    cj["enabled"] = c->enabled();
    // A type that is not registered still gets its name, enabled flag and dumpState() output.
    if (const auto* entry = ComponentRegistry::global().find(c->typeName())) {
      for (const auto& f : entry->fields.fields()) cj[f.name] = f.write(*c);
    }
    // Runs after the described fields are in place, so it receives an object already holding them.
    c->dumpState(cj);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  out.push_back(std::move(j));
  for (const SceneObject* child : o.children()) {
    if (child->alive()) dumpObject(*child, out);
  }
}

}  // namespace

nlohmann::json dumpWorld(const Runtime& runtime) {
  nlohmann::json doc;
  doc["scene"] = runtime.activeSceneName;
  doc["sceneIndex"] = runtime.activeSceneIndex;
  doc["frame"] = runtime.time().frameCount;
  doc["timeScale"] = runtime.time().timeScale;
  nlohmann::json objects = nlohmann::json::array();
  for (const SceneObject* r : runtime.roots()) dumpObject(*r, objects);
  doc["objects"] = std::move(objects);
  return doc;
}

}  // namespace wt
