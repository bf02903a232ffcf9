#pragma once
// Listeners that code adds at run time to a UI control (a button's clicks, the joystick's
// axes). A listener may name the component it belongs to: once that component is gone the
// listener is dropped instead of being called, and an error in it is logged naming it.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"

namespace wt {

template <class... Args>
class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;

  // Returns an id for remove().
  int add(Fn fn, Component* owner = nullptr) {
    // While calling, the list must not move under the running listener: newcomers wait.
    (calling_ ? added_ : entries_).push_back({nextId_, std::move(fn), Ref<Component>(owner), owner != nullptr});
    return nextId_++;
  }
  void remove(int id) {
    for (auto* list : {&entries_, &added_}) {
      for (Entry& e : *list) {
        if (e.id == id) e.removed = true;
      }
    }
    if (!calling_) compact();
  }
  void clear() {
    for (Entry& e : entries_) e.removed = true;
    added_.clear();
    if (!calling_) compact();
  }
  size_t size() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.removed ? 0 : 1;
    return n + added_.size();
  }

  // `self` is the control calling; errors are reported against the owner, or the control.
  // Listeners added during the call are first called next time.
  void call(Component& self, const char* what, Args... args) {
    if (calling_) return;  // a listener that makes its own control fire again would recurse
    calling_ = true;
    for (Entry& e : entries_) {
      if (e.owned && !e.owner) e.removed = true;
      if (e.removed) continue;
      Component* reportAs = e.owned ? e.owner.get() : &self;
      self.runtime().guarded(reportAs, what, [&] { e.fn(args...); });
    }
    calling_ = false;
    compact();
  }

 private:
  struct Entry {
    int id;
    Fn fn;
    Ref<Component> owner;
    bool owned;
    bool removed = false;
  };
  void compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    for (Entry& e : added_) {
      if (!e.removed) entries_.push_back(std::move(e));
    }
    added_.clear();
  }
  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  int nextId_ = 1;
  bool calling_ = false;
};

}  // namespace wt
