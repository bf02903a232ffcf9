/*
 * Carries scene objects and their components from creation to release. Registration indexes an
 * object's name and queues its components for start; activation runs onCreate and onEnable,
 * frame() runs start, update and lateUpdate, and destruction runs onDisable and onDestroy. Killing
 * a component only marks it dead and nulls its slot in the update order. The storage goes later in
 * reclaim(), the last step of a frame, so loops that are still running keep valid indices and
 * pointers. Component hooks run through guarded(), so one that throws is logged and the frame goes
 * on.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace wt {

Runtime::Runtime() {
  // Sequences read scaled time, which stands still while timeScale is 0.
  sequences_.clock = [this] { return time_.scaledTime; };
  sequences_.onError = [this](Component* host, std::exception_ptr error) {
    reportComponentError(host, "timed sequence", error);
  };
}

// After an explicit shutdown() this finds none of the old roots, so their hooks do not run twice.
Runtime::~Runtime() { shutdown(); }

void Runtime::shutdown() {
  // Persistent objects too: every component sees its onDestroy, so static instance
  // pointers are cleared before the storage goes.
  for (SceneObject* r : roots()) destroyNow(r);
  sequences_.clear();
  // The update order, the start queue and the name index hold raw pointers into this storage, so
  // they are emptied along with it.
  objects_.clear();
  updateOrder_.clear();
  ++componentsVersion_;
  pendingStart_.clear();
  byName_.clear();
  liveObjects_ = 0;
}

PrefsStore& Runtime::prefs() const {
  if (!prefs_) throw std::logic_error("no progress store attached to the runtime");
  return *prefs_;
}

// ---------------------------------------------------------------- objects

SceneObject* Runtime::createUnregistered(std::string name, SceneObject* parent) {
  // Owned and linked to its parent from here on, but roots(), the tag searches and the name index
  // pass over it until registerObject().
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject* o = objects_.back().get();
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  return o;
}

SceneObject* Runtime::createObject(std::string name, SceneObject* parent) {
  SceneObject* o = createUnregistered(std::move(name), parent);
  registerObject(o);
  // Under an inactive parent the object stays inactive in the hierarchy, and find() skips it.
  o->refreshActiveInHierarchy(true);
  return o;
}

void Runtime::registerObject(SceneObject* o) {
  o->registered_ = true;
  ++liveObjects_;
  indexName(o);
  for (auto& c : o->components_) componentAdded(c.get());
}

void Runtime::registerTree(SceneObject* o) {
  registerObject(o);
  for (SceneObject* c : o->children_) registerTree(c);
}

void Runtime::activateLoaded(const std::vector<SceneObject*>& roots) {
  // Everything becomes findable first, then comes to life in scene order.
  for (SceneObject* r : roots) registerTree(r);
  for (SceneObject* r : roots) {
    // A hook of an earlier root may already have destroyed this one.
    if (r->alive()) r->refreshActiveInHierarchy(true);
  }
}

void Runtime::discardUnregistered(const std::vector<SceneObject*>& roots) {
  std::vector<SceneObject*> stack(roots.begin(), roots.end());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (SceneObject* c : o->children_) stack.push_back(c);
    for (auto& c : o->components_) c->markDead();
    o->markDead();
  }
  // A root may hang under a live parent, whose child list must not keep a pointer to storage that
  // reclaim() is about to free.
  for (SceneObject* r : roots) r->detachFromParent();
  needsReclaim_ = true;
  // Objects that never joined the lifecycle can go at once; nothing refers to them.
  reclaim();
}

void Runtime::indexName(SceneObject* o) { byName_[o->name_].push_back(o); }

// Must run while name_ still holds the key the object was indexed under; setName() therefore calls
// it before changing the name.
void Runtime::unindexName(SceneObject* o) {
  auto it = byName_.find(o->name_);
  if (it == byName_.end()) return;
  std::erase(it->second, o);
  if (it->second.empty()) byName_.erase(it);
}

SceneObject* Runtime::find(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  // Objects that share a name stand in the order they were indexed, so the earliest active one
  // wins; renaming an object moves it to the back of its new list.
  for (SceneObject* o : it->second) {
    if (o->activeInHierarchy_) return o;
  }
  return nullptr;
}

SceneObject* Runtime::findWithTag(std::string_view tag) const {
  // Tags have no index: this walks all stored objects in creation order, so its cost grows with
  // the scene.
  for (auto& o : objects_) {
    if (o->alive() && o->registered_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  }
  return nullptr;
}

std::vector<SceneObject*> Runtime::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_) {
    if (o->alive() && o->registered_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  }
  return out;
}

// Returns a separate list, so callers can destroy objects while they go through it.
std::vector<SceneObject*> Runtime::roots() const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_) {
    if (o->alive() && o->registered_ && !o->parent_) out.push_back(o.get());
  }
  return out;
}

void Runtime::markPersistent(SceneObject* object) {
  if (!object) return;
  // unloadSceneObjects() looks at the flag on roots only, so marking a child keeps its whole tree.
  SceneObject* root = object;
  while (root->parent_) root = root->parent_;
  root->persistent_ = true;
}

// ---------------------------------------------------------------- components

void Runtime::componentAdded(Component* c) {
  // Remembers the slot so that killComponent() can null it without a search.
  c->orderIndex_ = updateOrder_.size();
  updateOrder_.push_back(c);
  ++componentsVersion_;
  pendingStart_.push_back(c);
}

void Runtime::activateComponents(SceneObject& o) {
  // The size is read again on each pass because a hook may add components, and the loop stops if a
  // hook destroys the object. A component activated twice this way is harmless, as the flags in
  // componentActivated() let each hook run once.
  for (size_t i = 0; i < o.components_.size() && o.alive(); ++i) componentActivated(o.components_[i].get());
}

void Runtime::componentActivated(Component* c) {
  if (!c->alive()) return;
  if (!c->created_) {
    // Set before the call, so a nested activation cannot run onCreate again and one that throws is
    // not retried.
    c->created_ = true;
    guarded(c, "onCreate", [c] { c->onCreate(); });
  }
  // Checked afresh, since onCreate may have disabled or destroyed the component. enabledHookOn_
  // pairs the hooks: onDisable runs only after an onEnable.
  if (c->alive() && c->enabled_ && !c->enabledHookOn_ && c->object_->activeInHierarchy_) {
    c->enabledHookOn_ = true;
    guarded(c, "onEnable", [c] { c->onEnable(); });
  }
}

void Runtime::componentDeactivated(Component* c) {
  if (!c->alive()) return;
  sequences_.cancelHostedBy(c);
  if (c->enabledHookOn_) {
    c->enabledHookOn_ = false;
    guarded(c, "onDisable", [c] { c->onDisable(); });
  }
}

void Runtime::killComponent(Component* c) {
  if (!c->alive()) return;
  componentDeactivated(c);
  // Repeated around onDestroy because onDisable and onDestroy may themselves start sequences on
  // this component, and none may outlive it.
  sequences_.cancelHostedBy(c);
  // A component that never became active had no onCreate, so it gets no onDestroy either.
  if (c->created_) guarded(c, "onDestroy", [c] { c->onDestroy(); });
  sequences_.cancelHostedBy(c);
  if (c->orderIndex_ < updateOrder_.size() && updateOrder_[c->orderIndex_] == c) {
    updateOrder_[c->orderIndex_] = nullptr;
  }
  ++componentsVersion_;
  c->markDead();
  needsReclaim_ = true;
}

void Runtime::destroyComponent(Component* component) {
  // Only queued here, so a component may ask for its own removal from inside a hook. Queuing it
  // twice does no harm, as killComponent() ignores dead components.
  if (component && component->alive()) componentsToRemove_.emplace_back(component);
}

// ---------------------------------------------------------------- destroying

void Runtime::destroyNow(SceneObject* object) {
  if (!object || !object->alive()) return;
  destroyTree(object);
  object->detachFromParent();
}

void Runtime::destroyTree(SceneObject* o) {
  // Children first, so a parent's onDestroy still sees a consistent (dying) subtree.
  std::vector<SceneObject*> children = o->children_;
  // Goes through a copy, since a child's hooks may change children_.
  for (SceneObject* c : children) {
    if (c->alive()) destroyTree(c);
  }
  // A child's hook may have destroyed this object in a nested call.
  if (!o->alive()) return;
  if (o->registered_) {
    for (size_t i = 0; i < o->components_.size(); ++i) killComponent(o->components_[i].get());
    // Subsystems hear of the object once its components are dead, but while the object itself
    // still counts as alive.
    for (Subsystem* s : subsystems_) s->objectDestroyed(*o);
    unindexName(o);
    --liveObjects_;
  } else {
    for (auto& c : o->components_) c->markDead();
  }
  o->activeInHierarchy_ = false;
  o->markDead();
  needsReclaim_ = true;
}

void Runtime::destroy(SceneObject* object) {
  if (object && object->alive()) destroyAtEnd_.emplace_back(object);
}

void Runtime::destroyAfter(SceneObject* object, float seconds) {
  // Due in scaled time: 2 seconds asked for at scaled time 10 fall due at 12, which takes 4 real
  // seconds at a timeScale of 0.5.
  if (object && object->alive()) timedDestroys_.push_back({Ref<SceneObject>(object), time_.scaledTime + seconds});
}

void Runtime::unloadSceneObjects() {
  for (SceneObject* r : roots()) {
    if (!r->persistent_) destroyNow(r);
  }
  for (Subsystem* s : subsystems_) s->sceneUnloaded();
}

// ---------------------------------------------------------------- frame

void Runtime::addSubsystem(Subsystem* system) { subsystems_.push_back(system); }
void Runtime::removeSubsystem(Subsystem* system) { std::erase(subsystems_, system); }

void Runtime::frame(float unscaledDt) {
  time_.unscaledDeltaTime = unscaledDt;
  time_.unscaledTime += unscaledDt;
  ++time_.frameCount;

  // 1. input
  sequences_.beforeClockMoves();
  for (Subsystem* s : subsystems_) s->input();

  // Scaled time moves after the input step, so a timeScale set there already counts: 0.02 s at
  // scale 0.5 gives a deltaTime of 0.01.
  time_.deltaTime = unscaledDt * time_.timeScale;
  time_.scaledTime += time_.deltaTime;
  sequences_.clockMoved();

  // 2. physics
  for (Subsystem* s : subsystems_) s->physics(time_.deltaTime);

  // 3. start for every active component that has not started
  {
    // Fixed before the pass, so components added by a start() wait for the next frame.
    const size_t count = pendingStart_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
      Component* c = pendingStart_[i];
      if (!c->alive()) continue;
      if (c->activeAndEnabled() && c->created_) {
        // Set before the call: a start() that throws is not tried again, and the component still
        // gets its updates.
        c->started_ = true;
        guarded(c, "start", [c] { c->start(); });
      } else {
        // Inactive components stay queued until they can start. kept never passes i, so compacting
        // in place overwrites only entries already read.
        pendingStart_[kept++] = c;
      }
    }
    // Components created during the pass were appended after `count`.
    for (size_t i = count; i < pendingStart_.size(); ++i) pendingStart_[kept++] = pendingStart_[i];
    pendingStart_.resize(kept);
  }

  // 4. update, in scene order
  for (size_t i = 0, n = updateOrder_.size(); i < n; ++i) {
    // Read anew on each pass, since an earlier update may have killed this component and nulled
    // its slot. Components added meanwhile lie beyond n.
    Component* c = updateOrder_[i];
    if (c && c->started_ && c->activeAndEnabled()) guarded(c, "update", [c] { c->update(); });
  }

  // 5. timed sequences whose waits have elapsed
  sequences_.resumeDue();

  // 6. lateUpdate
  for (size_t i = 0, n = updateOrder_.size(); i < n; ++i) {
    Component* c = updateOrder_[i];
    if (c && c->started_ && c->activeAndEnabled()) guarded(c, "lateUpdate", [c] { c->lateUpdate(); });
  }

  // 7. render
  for (Subsystem* s : subsystems_) s->render();

  // 8. end of frame
  runEndOfFrame();
}

void Runtime::runEndOfFrame() {
  sequences_.resumeEndOfFrame();

  if (!destroyAtEnd_.empty()) {
    // Taken out first, so a destroy() called from a hook here joins a fresh list and is carried
    // out at the end of the next frame.
    auto list = std::move(destroyAtEnd_);
    destroyAtEnd_.clear();
    for (auto& ref : list) destroyNow(ref.get());
  }
  if (!timedDestroys_.empty()) {
    // The tolerance keeps rounding in the summed frame times from holding a destroy back by a
    // frame.
    const double now = time_.scaledTime + SequenceScheduler::kTolerance;
    std::vector<SceneObject*> due;
    // Due objects are collected before any is destroyed, because their hooks may call
    // destroyAfter() and change this list during the erase.
    std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
      SceneObject* o = t.object.get();
      if (!o) return true;
      if (t.at > now) return false;
      due.push_back(o);
      return true;
    });
    for (SceneObject* o : due) destroyNow(o);
  }
  if (!componentsToRemove_.empty()) {
    auto list = std::move(componentsToRemove_);
    componentsToRemove_.clear();
    for (auto& ref : list) {
      if (Component* c = ref.get()) killComponent(c);
    }
  }
  if (sceneLoadPending && performPendingSceneLoad) {
    // Cleared before the load, so a request made while loading stays pending for the next frame.
    sceneLoadPending = false;
    performPendingSceneLoad();
  }
  for (Subsystem* s : subsystems_) s->endOfFrame();
  reclaim();
}

void Runtime::reclaim() {
  if (!needsReclaim_) return;
  needsReclaim_ = false;
  // Components: drop dead entries from the update order and their owners.
  size_t kept = 0;
  // Raw pointers are dropped from both lists before their components are freed. Live entries close
  // up in order: [A, null, C] becomes [A, C], and C's orderIndex_ goes from 2 to 1.
  for (Component* c : updateOrder_) {
    if (c && c->alive()) {
      c->orderIndex_ = kept;
      updateOrder_[kept++] = c;
    }
  }
  updateOrder_.resize(kept);
  std::erase_if(pendingStart_, [](Component* c) { return !c->alive(); });
  for (auto& o : objects_) {
    if (o->alive()) {
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
    }
  }
  // Objects: free the dead ones. A dead object may still own dead children; both go.
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->alive(); });
}

// ---------------------------------------------------------------- errors

void Runtime::reportComponentError(Component* component, const char* what, std::exception_ptr error) {
  std::string where;
  if (component) {
    where = "scene \"" + activeSceneName + "\", object \"" + component->object().path() + "\", component \"" +
            component->typeName() + "\"";
  } else {
    where = "scene \"" + activeSceneName + "\"";
  }
  try {
    // Thrown again only to sort it by type; MissingReference comes first because it can also name
    // the field.
    std::rethrow_exception(error);
  } catch (const MissingReference& e) {
    const std::string text = "missing reference: " + where + ", field \"" + e.field() + "\" (in " + what + ")";
    // The full text is its own key, so a hook failing the same way each frame is logged once,
    // while another object path or field gets its own line.
    log_.once(LogLevel::Error, text, text);
  } catch (const std::exception& e) {
    const std::string text = "error: " + where + " (in " + what + "): " + e.what();
    log_.once(LogLevel::Error, text, text);
  } catch (...) {
    const std::string text = "unknown error: " + where + " (in " + what + ")";
    log_.once(LogLevel::Error, text, text);
  }
}

}  // namespace wt
