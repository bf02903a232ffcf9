/*
 * Turns load requests into scene changes. requestLoad only stores a name and raises a flag on the
 * runtime; the performPendingSceneLoad hook, installed by the constructor, hands that name to
 * loadNow, which unloads the old scene before building the new one. The free functions at the end
 * find the manager through the runtime's services, so one must have been constructed on that
 * runtime first. Build errors are logged and come back as false or a null object, not as
 * exceptions.
 */
#include "engine/scene/SceneManager.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/TemplateRef.h"

namespace wt {

SceneManager::SceneManager(Runtime& runtime, Content& content) : runtime_(runtime), content_(content) {
  auto doc = content_.json("scenes/list.json");
  if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
    throw std::runtime_error("scenes/list.json: expected {\"scenes\": [names]}");
  }
  for (const auto& n : (*doc)["scenes"]) {
    if (!n.is_string()) throw std::runtime_error("scenes/list.json: scene names must be texts");
    list_.push_back(n.get<std::string>());
  }
  runtime_.provide<SceneManager>(this);
  // The name is copied out and cleared before the load, so a request made while loading, for
  // example from onLoaded, is not wiped afterwards.
  runtime_.performPendingSceneLoad = [this] {
    const std::string name = pending_;
    pending_.clear();
    loadNow(name);
  };
}

SceneManager::~SceneManager() {
  // The hook captures this manager, so it must not outlive it.
  runtime_.performPendingSceneLoad = nullptr;
  runtime_.provide<SceneManager>(nullptr);
}

int SceneManager::indexOf(const std::string& name) const {
  for (size_t i = 0; i < list_.size(); ++i) {
    if (list_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// A second request before the hook runs replaces the first. The name is not checked here; a
// missing file only shows up in loadNow.
void SceneManager::requestLoad(const std::string& name) {
  pending_ = name;
  runtime_.sceneLoadPending = true;
}

void SceneManager::requestLoad(int index) {
  if (index < 0 || index >= static_cast<int>(list_.size())) {
    runtime_.log().error("scene list has no position " + std::to_string(index));
    return;
  }
  requestLoad(list_[index]);
}

bool SceneManager::loadNow(const std::string& name) {
  // The old objects go first, so a failed load does not bring them back, and the new name stays
  // active. A name outside the list still loads if its file exists, with -1 as its index.
  runtime_.unloadSceneObjects();
  runtime_.activeSceneName = name;
  runtime_.activeSceneIndex = indexOf(name);
  runtime_.time().sceneLoadedAt = runtime_.time().scaledTime;
  const std::string file = fileOf(name);
  try {
    // Thrown inside the try so that a missing file is reported the same way as a malformed one.
    if (!content_.exists(file)) throw SceneError(file + ": no such scene");
    SceneBuilder(runtime_, content_).loadFile(file);
  } catch (const std::exception& e) {
    lastError_ = e.what();
    runtime_.log().error(lastError_);
    if (onLoadFailed) onLoadFailed(lastError_);
    return false;
  }
  if (onLoaded) onLoaded(name, runtime_.activeSceneIndex);
  return true;
}

const std::string& SceneManager::activeName() const { return runtime_.activeSceneName; }
int SceneManager::activeIndex() const { return runtime_.activeSceneIndex; }

SceneObject* SceneManager::spawn(const std::string& templatePath, const glm::vec3& position,
                                 const glm::quat& rotation) {
  try {
    return SceneBuilder(runtime_, content_).instantiate(templatePath, position, rotation);
  } catch (const std::exception& e) {
    runtime_.log().error(std::string("spawn failed: ") + e.what());
    return nullptr;
  }
}

SceneManager& scenes(Runtime& runtime) {
  auto* s = runtime.service<SceneManager>();
  if (!s) throw std::logic_error("no scene manager");
  return *s;
}

void loadScene(Runtime& runtime, const std::string& name) { scenes(runtime).requestLoad(name); }
void loadScene(Runtime& runtime, int index) { scenes(runtime).requestLoad(index); }

SceneObject* spawn(Runtime& runtime, const TemplateRef& ref, const glm::vec3& position, const glm::quat& rotation) {
  return scenes(runtime).spawn(ref.path, position, rotation);
}

}  // namespace wt
