#pragma once
// The scene list and scene loading: loads by name or list position at the end of the frame
// (destroying the non-persistent objects first), and spawns templates.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace wt {

class Runtime;
class Content;
class SceneObject;
struct TemplateRef;

class SceneManager {
 public:
  // Reads the list from "scenes/list.json"; throws std::runtime_error if it is unusable.
  SceneManager(Runtime& runtime, Content& content);
  ~SceneManager();

  const std::vector<std::string>& list() const { return list_; }
  // The content file of the scene named `name` ("scenes/Menu.json").
  static std::string fileOf(const std::string& name) { return "scenes/" + name + ".json"; }
  int indexOf(const std::string& name) const;

  // Carried out at the end of the current frame; the next frame runs in the new scene.
  void requestLoad(const std::string& name);
  void requestLoad(int index);
  // Unloads and loads now. Returns false (and sets lastError) when the file is bad.
  bool loadNow(const std::string& name);

  const std::string& activeName() const;
  int activeIndex() const;
  const std::string& lastError() const { return lastError_; }

  SceneObject* spawn(const std::string& templatePath, const glm::vec3& position, const glm::quat& rotation);

  std::function<void(const std::string& name, int index)> onLoaded;
  std::function<void(const std::string& error)> onLoadFailed;

 private:
  Runtime& runtime_;
  Content& content_;
  std::vector<std::string> list_;
  std::string pending_;
  std::string lastError_;
};

// Shorthands for components.
SceneManager& scenes(Runtime& runtime);
void loadScene(Runtime& runtime, const std::string& name);
void loadScene(Runtime& runtime, int index);
SceneObject* spawn(Runtime& runtime, const TemplateRef& ref, const glm::vec3& position, const glm::quat& rotation);

}  // namespace wt
