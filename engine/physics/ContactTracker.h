#pragma once
// Turns the set of body pairs touching in each step into begin/stay/end (or enter/stay/exit)
// events, and ends the pairs of bodies that leave the world between steps. Used by PhysicsWorld;
// knows bodies only by their slot.
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace wt {

class ContactTracker {
 public:
  // The body in `slot` takes part in contacts from now on (added or enabled).
  void attach(uint32_t slot, BodyId id, uint64_t userId, bool trigger);
  // The body leaves (disabled): its pairs end in the pending list.
  void detach(uint32_t slot);
  // The body is gone for good: its pairs end in the pending list with otherRemoved, and pending
  // events that already name it are turned the same way.
  void remove(BodyId id);
  // Ends the body's pairs, so that they begin again with the new kind.
  void setTrigger(uint32_t slot, bool trigger);

  // Moves the events of detached bodies to `out` (appended).
  void takePending(std::vector<ContactEvent>& out);
  // Records that two attached bodies touch during the current step; repeats are fine.
  void touch(uint32_t slotA, uint32_t slotB);
  // Compares the current step's touches with the previous step's, appends one event per pair
  // to `out` and starts a new step.
  void finishStep(std::vector<ContactEvent>& out);

 private:
  struct Party {
    BodyId id;
    uint64_t userId = 0;
    bool trigger = false;
    bool attached = false;
  };
  struct Pair {
    uint64_t key = 0;  // lower slot in the high half
    bool trigger = false;
  };
  static uint64_t keyOf(uint32_t a, uint32_t b);
  ContactEvent eventFor(uint64_t key, bool trigger, ContactKind collision, ContactKind triggerKind) const;
  void endPairsOf(uint32_t slot, bool removed);

  std::vector<Party> parties_;   // by slot
  std::vector<Pair> active_;     // sorted by key: pairs touching at the previous step
  std::vector<Pair> next_;       // scratch for finishStep
  std::vector<uint64_t> touched_;
  std::vector<ContactEvent> pending_;
};

}  // namespace wt
