#pragma once
// Builds scene and template files into scene objects: creates every object, binds every
// field through the component descriptions, then brings the objects to life in scene order.
// A malformed or inconsistent file stops with one SceneError naming the file, the object
// path, the component and the field, and leaves nothing behind. A template may also be a model
// file (.glb, .gltf): its node tree becomes the instance, with the usual overrides.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace wt {

class Runtime;
class Content;
class SceneObject;

class SceneBuilder {
 public:
  SceneBuilder(Runtime& runtime, Content& content) : runtime_(runtime), content_(content) {}

  // The root objects of the file, alive and registered.
  std::vector<SceneObject*> loadFile(const std::string& path);
  // A copy of a template's single root at a world position and rotation.
  SceneObject* instantiate(const std::string& templatePath, const glm::vec3& position, const glm::quat& rotation);

 private:
  Runtime& runtime_;
  Content& content_;
};

}  // namespace wt
