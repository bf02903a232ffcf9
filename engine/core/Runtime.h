#pragma once
// The runtime: owns every live scene object, runs the frame in its fixed order, finds objects
// by name, carries out destroys and scene loads at their safe points, and hosts the timed
// sequences and platform subsystems.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Sequence.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace wt {

class SceneObject;
class Component;
class PrefsStore;

// Lets maps keyed by std::string be probed with a string_view without allocating.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // ---- objects ----
  // Creates an active object (under `parent` if given) that takes part in the lifecycle at once.
  SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
  // Creates an object that stays out of the lifecycle until activateLoaded(); the scene loader
  // builds a whole file this way, binds its fields, then brings it to life in scene order.
  SceneObject* createUnregistered(std::string name, SceneObject* parent = nullptr);
  void activateLoaded(const std::vector<SceneObject*>& roots);
  // Drops objects built by createUnregistered() after a failed load, without lifecycle calls.
  void discardUnregistered(const std::vector<SceneObject*>& roots);

  // The first object with exactly this name, active in the hierarchy, of the loaded scene or
  // the persistent ones. A hash probe, never a walk over the tree.
  SceneObject* find(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  // Every live root object, in creation order.
  std::vector<SceneObject*> roots() const;
  size_t objectCount() const { return liveObjects_; }

  // The first live component of type T on any object, active or not.
  template <class T>
  T* findComponent() const {
    for (Component* c : updateOrder_) {
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }

  // Every live component, in scene order.
  template <class F>
  void forEachComponent(F&& fn) const {
    for (Component* c : updateOrder_) {
      if (c) fn(c);  // dead entries are nulled at once
    }
  }
  // Bumped whenever a component joins or leaves the lifecycle, so subsystems that keep their
  // own lists of components (the render system) rebuild them only then.
  uint64_t componentsVersion() const { return componentsVersion_; }

  // ---- destroying ----
  // Dead at once: onDisable/onDestroy run now, nothing finds or updates it again.
  void destroyNow(SceneObject* object);
  // At the end of this frame.
  void destroy(SceneObject* object);
  // After `seconds` of scaled time.
  void destroyAfter(SceneObject* object, float seconds);
  // Removes one component (at the end of this frame).
  void destroyComponent(Component* component);
  // The object's root survives scene loads from now on.
  void markPersistent(SceneObject* object);

  // ---- time, random, log, store ----
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  PrefsStore& prefs() const;
  void setPrefs(PrefsStore* store) { prefs_ = store; }
  bool developmentBuild = false;

  // ---- timed sequences ----
  SequenceScheduler& sequences() { return sequences_; }

  // ---- frame ----
  // Runs one frame of `unscaledDt` real seconds through steps 1-8.
  void frame(float unscaledDt);
  // Steps can be driven one by one by hosts that interleave their own work.
  void addSubsystem(Subsystem* system);
  void removeSubsystem(Subsystem* system);
  template <class T>
  T* subsystem() const {
    for (Subsystem* s : subsystems_) {
      if (auto* t = dynamic_cast<T*>(s)) return t;
    }
    return nullptr;
  }

  // Services that are not frame stages (audio device, quality levels, content, trace).
  template <class T>
  void provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- scenes ----
  // Set by the scene manager: carries out a load requested during the frame.
  std::function<void()> performPendingSceneLoad;
  bool sceneLoadPending = false;
  // The loaded scene, as the scene manager reports it.
  std::string activeSceneName;
  int activeSceneIndex = -1;
  // Destroys every non-persistent object now (the first half of a scene load).
  void unloadSceneObjects();
  // Destroys every object, persistent ones too, with their lifecycle calls; the end of a run.
  void shutdown();

  // ---- quitting ----
  void requestQuit(int exitCode = 0) {
    quitRequested_ = true;
    exitCode_ = exitCode;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  // Runs `fn` as a component operation: a missing reference or other error is logged naming
  // the component and its object, and the operation ends there.
  template <class F>
  void guarded(Component* component, const char* what, F&& fn) {
    try {
      fn();
    } catch (...) {
      reportComponentError(component, what, std::current_exception());
    }
  }
  void reportComponentError(Component* component, const char* what, std::exception_ptr error);

 private:
  friend class SceneObject;
  friend class Component;
  void registerObject(SceneObject* object);
  void registerTree(SceneObject* object);
  void indexName(SceneObject* object);
  void unindexName(SceneObject* object);
  void componentAdded(Component* c);
  void activateComponents(SceneObject& object);
  void componentActivated(Component* c);
  void componentDeactivated(Component* c);
  void killComponent(Component* c);
  void destroyTree(SceneObject* object);
  void runEndOfFrame();
  void reclaim();

  Time time_;
  Random random_;
  Log log_;
  PrefsStore* prefs_ = nullptr;
  SequenceScheduler sequences_;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // owned storage, live and dead
  size_t liveObjects_ = 0;
  std::unordered_map<std::string, std::vector<SceneObject*>, StringHash, std::equal_to<>>
      byName_;
  std::vector<Component*> updateOrder_;   // scene order; dead entries nulled until reclaim
  std::vector<Component*> pendingStart_;  // created but not yet started
  std::vector<Ref<SceneObject>> destroyAtEnd_;
  struct TimedDestroy {
    Ref<SceneObject> object;
    double at;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<Component>> componentsToRemove_;
  std::vector<Subsystem*> subsystems_;
  std::unordered_map<std::type_index, void*> services_;
  uint64_t componentsVersion_ = 0;
  bool needsReclaim_ = false;
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

}  // namespace wt
