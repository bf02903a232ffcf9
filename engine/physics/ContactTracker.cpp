/*
 * Compares the pairs touching in this step with those of the last one and emits begin, stay and
 * end events. Bodies are attached by slot, touch() collects pairs during the step, and
 * finishStep() classifies them and makes them the new active set. Pairs cut short by detaching,
 * removal or a trigger change leave the active set at once, and their end events wait until
 * takePending().
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

namespace wt {

// Puts the lower slot in the high half, so (5, 2) and (2, 5) give the same key and a pair is
// stored once.
uint64_t ContactTracker::keyOf(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

void ContactTracker::attach(uint32_t slot, BodyId id, uint64_t userId, bool trigger) {
  if (slot >= parties_.size()) parties_.resize(slot + 1);
  parties_[slot] = Party{id, userId, trigger, true};
}

void ContactTracker::detach(uint32_t slot) {
  if (slot >= parties_.size() || !parties_[slot].attached) return;
  endPairsOf(slot, false);
  parties_[slot].attached = false;
}

void ContactTracker::remove(BodyId id) {
  // Events waiting for the next step may still name the body: the partner must learn that it
  // is gone, and an event whose both bodies are gone has nobody left to tell.
  std::erase_if(pending_, [&](ContactEvent& e) {
    // In an event already marked this way, `a` is the survivor; if that one goes too, the event is
    // dropped.
    if (e.otherRemoved) return e.a == id;
    // The removed body is moved to side b, so `a` names the partner to be told.
    if (e.a == id) {
      std::swap(e.a, e.b);
      std::swap(e.userA, e.userB);
    } else if (!(e.b == id)) {
      return false;
    }
    e.otherRemoved = true;
    return false;
  });
  // Comparing the full id, not just the slot, keeps a stale id from ending the pairs of another
  // body in the same slot.
  if (id.index < parties_.size() && parties_[id.index].attached && parties_[id.index].id == id) {
    endPairsOf(id.index, true);
    parties_[id.index].attached = false;
  }
}

void ContactTracker::setTrigger(uint32_t slot, bool trigger) {
  if (slot >= parties_.size()) return;
  Party& self = parties_[slot];
  if (self.trigger == trigger) return;
  // The end events use the kind stored in each pair, so a collision ends as a collision even
  // though the body is becoming a trigger.
  if (self.attached) endPairsOf(slot, false);
  self.trigger = trigger;
}

void ContactTracker::endPairsOf(uint32_t slot, bool removed) {
  // erase_if keeps the order of the remaining pairs, so active_ stays sorted for the merge in
  // finishStep.
  std::erase_if(active_, [&](const Pair& p) {
    const auto lo = uint32_t(p.key >> 32), hi = uint32_t(p.key);
    if (lo != slot && hi != slot) return false;
    ContactEvent e = eventFor(p.key, p.trigger, ContactKind::CollisionEnd, ContactKind::TriggerExit);
    if (removed) {
      // eventFor puts the lower slot in `a`, so a swap is needed when that is the removed body.
      if (lo == slot) {
        std::swap(e.a, e.b);
        std::swap(e.userA, e.userB);
      }
      e.otherRemoved = true;
    }
    pending_.push_back(e);
    return true;
  });
}

void ContactTracker::takePending(std::vector<ContactEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void ContactTracker::touch(uint32_t slotA, uint32_t slotB) {
  if (slotA == slotB || slotA >= parties_.size() || slotB >= parties_.size()) return;
  if (!parties_[slotA].attached || !parties_[slotB].attached) return;
  touched_.push_back(keyOf(slotA, slotB));
}

ContactEvent ContactTracker::eventFor(uint64_t key, bool trigger, ContactKind collision,
                                      ContactKind triggerKind) const {
  const Party& a = parties_[uint32_t(key >> 32)];
  const Party& b = parties_[uint32_t(key)];
  return ContactEvent{trigger ? triggerKind : collision, a.id, b.id, a.userId, b.userId, false};
}

void ContactTracker::finishStep(std::vector<ContactEvent>& out) {
  // Sorting and dropping repeats leaves one entry per pair, however often touch() reported it.
  std::sort(touched_.begin(), touched_.end());
  touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());

  // Both lists are sorted by key, so one merge walk classifies every pair.
  next_.clear();
  size_t i = 0, j = 0;
  // With active keys 3 and 7 and touched keys 3 and 9, the walk emits stay for 3, end for 7 and
  // begin for 9, and next_ becomes 3 and 9.
  while (i < active_.size() || j < touched_.size()) {
    if (j == touched_.size() || (i < active_.size() && active_[i].key < touched_[j])) {
      const Pair& p = active_[i++];
      out.push_back(eventFor(p.key, p.trigger, ContactKind::CollisionEnd, ContactKind::TriggerExit));
    } else if (i == active_.size() || touched_[j] < active_[i].key) {
      const uint64_t key = touched_[j++];
      // One trigger makes the whole pair a trigger pair; the kind is fixed here and reused for its
      // later stay and end events.
      const bool trigger = parties_[uint32_t(key >> 32)].trigger || parties_[uint32_t(key)].trigger;
      next_.push_back(Pair{key, trigger});
      out.push_back(eventFor(key, trigger, ContactKind::CollisionBegin, ContactKind::TriggerEnter));
    } else {
      const Pair& p = active_[i++];
      ++j;
      next_.push_back(p);
      out.push_back(eventFor(p.key, p.trigger, ContactKind::CollisionStay, ContactKind::TriggerStay));
    }
  }
  // The swap keeps both buffers' storage for reuse; next_ is cleared at the start of the next
  // call.
  std::swap(active_, next_);
  touched_.clear();
}

}  // namespace wt
