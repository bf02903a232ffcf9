#pragma once
// A component: behaviour attached to a scene object. The runtime calls the lifecycle hooks
// in the fixed order onCreate, onEnable, start, update, lateUpdate, onDisable, onDestroy.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"

namespace wt {

class SceneObject;
class Runtime;
class Log;
class Random;
class PrefsStore;
struct Time;

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  // Lifecycle hooks.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Contact hooks, delivered after each physics step with the other scene object.
  virtual void onCollisionBegin(SceneObject& /*other*/) {}
  virtual void onCollisionStay(SceneObject& /*other*/) {}
  virtual void onCollisionEnd(SceneObject& /*other*/) {}
  virtual void onTriggerEnter(SceneObject& /*other*/) {}
  virtual void onTriggerStay(SceneObject& /*other*/) {}
  virtual void onTriggerExit(SceneObject& /*other*/) {}

  // Extra state for the automation dump beyond the described fields (UI texts, fills).
  virtual void dumpState(nlohmann::json& /*out*/) const {}

  SceneObject& object() const { return *object_; }
  Runtime& runtime() const;

  // The registered type name ("LevelManager", "AudioSource"), used in files, errors and dumps.
  const std::string& typeName() const { return typeName_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and its object active in the hierarchy: only then does it update.
  bool activeAndEnabled() const;

  // Starts a timed sequence hosted on this component; it runs at once up to its first wait
  // and ends for good when this component is disabled, deactivated or destroyed.
  void start(Sequence sequence);

  // Shorthands for what nearly every component needs.
  SceneObject* find(std::string_view name) const;
  const Time& time() const;
  Log& log() const;
  Random& random() const;
  PrefsStore& prefs() const;

 private:
  friend class Runtime;
  friend class SceneObject;
  friend class SequenceScheduler;
  SceneObject* object_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool created_ = false;   // onCreate has run
  bool enabledHookOn_ = false;  // onEnable ran without a matching onDisable
  bool started_ = false;
  int hostedSequences_ = 0;
  size_t orderIndex_ = 0;  // position in the runtime's update list
};

}  // namespace wt
