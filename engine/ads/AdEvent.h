#pragma once
// One event of the ads mediation layer (interstitial ready, banner clicked, ...): handlers
// subscribe once with the component they belong to and stay subscribed for the run; a
// handler whose component is gone is dropped instead of called. Fired on the main thread.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"

namespace wt {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void subscribe(Component* owner, Handler handler) { entries_.push_back({Ref<Component>(owner), std::move(handler)}); }

  // An error in a handler is logged against its component; the other handlers still run.
  void fire(const Args&... args) {
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    const size_t count = entries_.size();  // handlers subscribed while firing wait for the next time
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
      Component* owner = entries_[i].owner.get();
      if (!owner) continue;
      Handler fn = entries_[i].handler;  // the list may grow while it runs
      owner->runtime().guarded(owner, "ad event", [&] { fn(args...); });
    }
  }

  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Ref<Component> owner;
    Handler handler;
  };
  std::vector<Entry> entries_;
};

}  // namespace wt
