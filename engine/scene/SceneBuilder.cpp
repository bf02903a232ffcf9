/*
 * Builds scene objects from scene, template and model files in two passes. The first walks the
 * JSON, makes the objects and components, and queues each component's JSON in pending_. The
 * second, bindAll(), reads the field values, by which time the objects that references name exist.
 * Each file, and each use of a template, has its own FileScope, which resolves paths and words the
 * errors. The objects stay unregistered until both passes succeed; after an exception they are
 * discarded and the error goes on to the caller.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelInstance.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Content.h"

namespace wt {

namespace {

using nlohmann::json;

// Bounds on what one load may build, so that a hostile file stops with an error instead of
// exhausting the stack (deep nesting, templates that include each other) or memory (a template
// that includes a template many times over, level after level).
constexpr int kMaxNesting = 64;            // levels of children and template instances
constexpr size_t kMaxObjects = 100000;      // objects made by one load

std::string joinPath(const std::string& base, const std::string& name) {
  return base.empty() ? name : base + "/" + name;
}

// The object at `path` below `o` (the names of children, first match wins).
SceneObject* walkDown(SceneObject& o, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* c : o.children()) {
    if (c->name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // Siblings may share a name, so a dead end below one of them moves on to the next instead of
    // giving up.
    if (SceneObject* found = walkDown(*c, path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// The objects of one file (a scene, or a template instance inside it), by path.
class FileScope : public LoadContext {
 public:
  FileScope(std::string file, Runtime& runtime, Content& content)
      : file_(std::move(file)), runtime_(runtime), content_(content) {}

  // Objects made in this file are listed by path; inside a template instance only its root is, and
  // the rest is found by walking down from it, so that nested instances are not listed level after level.
  SceneObject* resolvePath(std::string_view path) const override {
    // Tries the whole path, then cuts one part at a time from the end. For "Menu/Panel/Icon" with
    // "Menu/Panel" listed as a template instance, the first lookup misses, the second finds the
    // instance, and walkDown() looks for "Icon" below it.
    std::string prefix(path);
    for (;;) {
      if (auto it = paths.find(prefix); it != paths.end()) {
        if (prefix.size() == path.size()) return it->second;
        if (instanceRoots.count(it->second)) return walkDown(*it->second, path.substr(prefix.size() + 1));
        // The nearest listed ancestor is an ordinary object, whose children from this file would
        // be listed themselves, so the path leads nowhere.
        return nullptr;
      }
      const size_t slash = prefix.rfind('/');
      if (slash == std::string::npos) return nullptr;
      prefix.resize(slash);
    }
  }
  Content& content() const override { return content_; }
  Runtime& runtime() const override { return runtime_; }
  [[noreturn]] void fail(const std::string& problem) const override {
    std::string where = file_;
    if (!objectPath.empty()) where += ": object \"" + objectPath + "\"";
    if (!component.empty()) where += ", component \"" + component + "\"";
    if (!field.empty()) where += ", field \"" + field + "\"";
    throw SceneError(where + ": " + problem);
  }
  // Sets the place that fail() reports. Arguments left out clear the component and field of the
  // previous call.
  void at(const std::string& object, const std::string& comp = {}, const std::string& fld = {}) {
    objectPath = object;
    component = comp;
    field = fld;
  }

  std::unordered_map<std::string, SceneObject*> paths;
  std::unordered_set<const SceneObject*> instanceRoots;
  std::string objectPath, component, field;

 private:
  std::string file_;
  Runtime& runtime_;
  Content& content_;
};

// A component whose values are still to be read. The pointers are borrowed: the JSON is kept alive
// by docs_ and the scope by scopes_, both for as long as the Build lives.
struct PendingFields {
  Component* component;
  const json* fields;
  FileScope* scope;
  std::string objectPath;
};

class Build {
 public:
  Build(Runtime& runtime, Content& content) : runtime_(runtime), content_(content) {}

  std::vector<SceneObject*> file(const std::string& path) {
    FileScope& scope = newScope(path);
    const json& doc = document(path, scope);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
      scope.fail("expected an object with an \"objects\" array");
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() != "objects") scope.fail("unknown key \"" + it.key() + "\"");
    }
    for (const json& entry : doc["objects"]) roots_.push_back(object(entry, scope, nullptr, ""));
    return roots_;
  }

  // `from` is the file that names the template (empty for a spawn), for the cycle message.
  SceneObject* templateRoot(const std::string& path, FileScope*& scopeOut, const FileScope* from = nullptr) {
    // Looks just at the templates now being expanded, so using one template twice side by side is
    // fine, while "a.json" naming "b.json" naming "a.json" is refused.
    if (std::find(templateChain_.begin(), templateChain_.end(), path) != templateChain_.end()) {
      std::string chain;
      for (const std::string& t : templateChain_) chain += t + " -> ";
      // `from` cannot be null here: a spawn passes none, but its chain is still empty, so the
      // search finds nothing.
      from->fail("template \"" + path + "\" includes itself (" + chain + path + ")");
    }
    FileScope& scope = newScope(path);
    scopeOut = &scope;
    if (isModelFilePath(path)) return modelRoot(path, scope);
    const json& doc = document(path, scope);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].size() != 1) {
      scope.fail("a template needs an \"objects\" array with exactly one root object");
    }
    templateChain_.push_back(path);
    SceneObject* root = object(doc["objects"][0], scope, nullptr, "");
    templateChain_.pop_back();
    return root;
  }

  // A model file as a template: its node tree, root node first.
  SceneObject* modelRoot(const std::string& path, FileScope& scope) {
    if (!Content::isValidPath(path)) scope.fail("invalid content path \"" + path + "\"");
    ModelRef model;
    try {
      model = loadModel(content_, path);
    } catch (const std::exception& e) {
      throw SceneError(e.what());
    }
    return buildModelObjects(runtime_, model, created_);
  }

  // The order of pending_ matters. A template's own components are queued before the overrides
  // from the entry that uses it, so an override is read later and wins; fields it does not mention
  // keep the template's values.
  void bindAll() {
    for (const PendingFields& p : pending_) bind(p);
  }

  std::vector<SceneObject*> roots_;
  std::vector<SceneObject*> created_;  // everything made so far, dropped again on failure

 private:
  FileScope& newScope(const std::string& file) {
    // Held by pointer so that a scope keeps its address when the vector grows; pending_ and
    // callers up the stack refer to it.
    scopes_.push_back(std::make_unique<FileScope>(file, runtime_, content_));
    return *scopes_.back();
  }

  const json& document(const std::string& path, FileScope& scope) {
    if (!Content::isValidPath(path)) scope.fail("invalid content path \"" + path + "\"");
    try {
      // Keeps the document alive, because pending_ points into it until bindAll() is done.
      docs_.push_back(content_.json(path));
    } catch (const std::exception& e) {
      // The message from json() already names the file, so no scope prefix is added.
      throw SceneError(e.what());
    }
    return *docs_.back();
  }

  void readTransform(const json& entry, SceneObject& o, FileScope& scope) {
    glm::vec3 v;
    // Keys that are absent change nothing, so a template instance keeps the transform its template
    // gave it.
    if (entry.contains("position")) {
      readFloats<3>(entry["position"], &v.x, scope);
      o.setLocalPosition(v);
    }
    if (entry.contains("rotation")) {
      readFloats<3>(entry["rotation"], &v.x, scope);
      o.setLocalEulerAngles(v);
    }
    if (entry.contains("scale")) {
      // A single number scales all axes alike: 2 gives (2, 2, 2).
      const json& s = entry["scale"];
      if (s.is_number()) {
        o.setLocalScale(glm::vec3(s.get<float>()));
      } else {
        readFloats<3>(s, &v.x, scope);
        o.setLocalScale(v);
      }
    }
  }

  void header(const json& entry, SceneObject& o, FileScope& scope) {
    if (entry.contains("tag")) {
      if (!entry["tag"].is_string()) scope.fail("\"tag\" must be a text");
      o.setTag(entry["tag"].get<std::string>());
    }
    if (entry.contains("active")) {
      if (!entry["active"].is_boolean()) scope.fail("\"active\" must be a bool");
      o.setActive(entry["active"].get<bool>());
    }
    readTransform(entry, o, scope);
  }

  void components(const json& entry, SceneObject& o, FileScope& scope, const std::string& path, bool merge) {
    if (!entry.contains("components")) return;
    const json& list = entry["components"];
    if (!list.is_array()) scope.fail("\"components\" must be an array");
    for (const json& c : list) {
      scope.at(path);
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        scope.fail("each component needs a \"type\" text");
      }
      const std::string type = c["type"].get<std::string>();
      scope.at(path, type);
      Component* target = nullptr;
      if (merge) {
        // On a template instance, an entry overrides the component of the same type if there is
        // one, the last if there are several, and otherwise adds a new one. Without merge, two
        // entries of one type make two components.
        for (auto& existing : o.components()) {
          if (existing->typeName() == type) target = existing.get();
        }
      }
      if (!target) {
        const auto* entryDesc = ComponentRegistry::global().find(type);
        if (!entryDesc) scope.fail("unknown component type");
        target = o.addComponent(entryDesc->create(), type);
      }
      // The values wait for bindAll(), as a reference may name an object further down the file.
      pending_.push_back({target, &c, &scope, path});
    }
  }

  void children(const json& entry, SceneObject& o, FileScope& scope, const std::string& path) {
    if (!entry.contains("children")) return;
    if (!entry["children"].is_array()) scope.fail("\"children\" must be an array");
    // On a template instance these are added beside the children the template brought along.
    for (const json& child : entry["children"]) object(child, scope, &o, path);
  }

  // Counts one level of nesting for as long as it lives.
  struct NestingLevel {
    explicit NestingLevel(int& depth) : depth_(++depth) {}
    // Runs on return and on an exception alike, so siblings start from the same depth.
    ~NestingLevel() { --depth_; }
    int& depth_;
  };

  SceneObject* object(const json& entry, FileScope& scope, SceneObject* parent, const std::string& parentPath) {
    // A provisional place for errors found before the name has been read.
    scope.at(parentPath.empty() ? "(root)" : parentPath + "/?");
    const NestingLevel level(nesting_);
    // The level is counted before the test, so the 64th passes and the 65th fails. A template
    // instance uses two levels, one for the entry and one for the template's root object.
    if (nesting_ > kMaxNesting) {
      scope.fail("nested more than " + std::to_string(kMaxNesting) + " levels deep (children and templates)");
    }
    if (created_.size() >= kMaxObjects) {
      scope.fail("more than " + std::to_string(kMaxObjects) + " objects in one load (templates included)");
    }
    if (!entry.is_object()) scope.fail("expected an object entry");
    static const char* kKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children",
                                  "template"};
    std::string name;
    if (entry.contains("name")) {
      if (!entry["name"].is_string() || entry["name"].get<std::string>().empty()) scope.fail("\"name\" must be a non-empty text");
      name = entry["name"].get<std::string>();
    }
    const bool isInstance = entry.contains("template");
    if (name.empty() && !isInstance) scope.fail("every object needs a \"name\"");
    // An instance may leave out its name; "?" then stands in for it in errors until the template's
    // root is known.
    const std::string path = joinPath(parentPath, name.empty() ? "?" : name);
    scope.at(path);
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      bool known = false;
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) scope.fail("unknown key \"" + it.key() + "\"");
    }

    SceneObject* o;
    std::string finalPath = path;
    if (isInstance) {
      if (!entry["template"].is_string()) scope.fail("\"template\" must be a content path");
      FileScope* inner = nullptr;
      o = templateRoot(entry["template"].get<std::string>(), inner, &scope);
      if (!name.empty()) o->setName(name);
      // Uses the name the object really has. An unnamed instance below "UI" of a template whose
      // root is called "Button" is listed as "UI/Button".
      finalPath = joinPath(parentPath, o->name());
      if (parent) o->setParent(parent, false);
      scope.at(finalPath);
      header(entry, *o, scope);
      components(entry, *o, scope, finalPath, true);
      // If the path is taken, emplace keeps the object already there, so a reference to a name
      // shared by instances finds the first.
      scope.paths.emplace(finalPath, o);
      scope.instanceRoots.insert(o);
    } else {
      o = runtime_.createUnregistered(name, parent);
      // Recorded before anything below can throw, so that a failed load discards this object too.
      created_.push_back(o);
      header(entry, *o, scope);
      // Listed before the children are built. An ordinary object may not reuse a path, as
      // references to it would be ambiguous.
      if (!scope.paths.emplace(path, o).second) scope.fail("two objects share this path");
      components(entry, *o, scope, path, false);
    }
    children(entry, *o, scope, finalPath);
    return o;
  }

  void bind(const PendingFields& p) {
    const std::string& type = p.component->typeName();
    p.scope->at(p.objectPath, type);
    // An override may target a component that components() found on the object without asking the
    // registry, so the type is checked here.
    const auto* desc = ComponentRegistry::global().find(type);
    if (!desc) p.scope->fail("unknown component type");
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      if (it.key() == "type") continue;
      p.scope->at(p.objectPath, type, it.key());
      // Handled here for all component types, so it needs no field description.
      if (it.key() == "enabled") {
        if (!it->is_boolean()) p.scope->fail("expected a bool");
        p.component->setEnabled(it->get<bool>());
        continue;
      }
      const FieldDesc* f = desc->fields.findField(it.key());
      if (!f) p.scope->fail("unknown field");
      f->read(*p.component, *it, *p.scope);
    }
  }

  Runtime& runtime_;
  Content& content_;
  std::vector<std::unique_ptr<FileScope>> scopes_;
  std::vector<std::shared_ptr<const json>> docs_;
  std::vector<PendingFields> pending_;
  std::vector<std::string> templateChain_;  // the templates being expanded, outermost first
  int nesting_ = 0;
};

}  // namespace

// Activation comes last, so no object is activated before its fields and references are set. The
// catch covers both passes, because binding can fail after all objects exist.
std::vector<SceneObject*> SceneBuilder::loadFile(const std::string& path) {
  Build build(runtime_, content_);
  try {
    build.file(path);
    build.bindAll();
  } catch (...) {
    runtime_.discardUnregistered(build.created_);
    throw;
  }
  runtime_.activateLoaded(build.roots_);
  return build.roots_;
}

SceneObject* SceneBuilder::instantiate(const std::string& templatePath, const glm::vec3& position,
                                       const glm::quat& rotation) {
  Build build(runtime_, content_);
  SceneObject* root = nullptr;
  try {
    FileScope* scope = nullptr;
    root = build.templateRoot(templatePath, scope);
    // Listed by hand, since templateRoot() just returns the object, whereas file() fills roots_
    // itself.
    build.roots_.push_back(root);
    build.bindAll();
  } catch (...) {
    runtime_.discardUnregistered(build.created_);
    throw;
  }
  // Replaces the position and rotation from the template file but keeps its scale. Done before
  // activation, so the object is activated in its final place.
  root->setPosition(position);
  root->setRotation(rotation);
  runtime_.activateLoaded({root});
  return root;
}

}  // namespace wt
