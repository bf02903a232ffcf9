#pragma once
// A platform subsystem plugged into the frame loop (input, physics, navigation, rendering,
// audio output). The runtime calls the hooks at their fixed places in every frame.
namespace wt {

class Runtime;
class SceneObject;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // Step 1: platform events or script commands due now.
  virtual void input() {}
  // Step 2: advance by the frame's scaled time and deliver contact events.
  virtual void physics(float /*scaledDt*/) {}
  // Step 7.
  virtual void render() {}
  // Step 8, after end-of-frame destroys and any scene load.
  virtual void endOfFrame() {}
  // An object is being destroyed (its components already received onDestroy).
  virtual void objectDestroyed(SceneObject& /*object*/) {}
  // The non-persistent objects are gone and a new scene is about to be loaded.
  virtual void sceneUnloaded() {}
};

}  // namespace wt
