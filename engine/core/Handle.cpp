/*
 * Hands out table slots and recycles freed ones, raising the generation at release so that older
 * handles stay empty after reuse.
 */
#include "engine/core/Handle.h"

namespace wt {

std::vector<HandleTable::Slot>& HandleTable::slots() {
  static std::vector<Slot> s(1);
  return s;
}

std::vector<uint32_t>& HandleTable::freeSlots() {
  static std::vector<uint32_t> f;
  return f;
}

HandleTable::Handle HandleTable::acquire(Tracked* target) {
  auto& s = slots();
  auto& f = freeSlots();
  uint32_t slot;
  if (!f.empty()) {
    slot = f.back();
    f.pop_back();
  } else {
    slot = static_cast<uint32_t>(s.size());
    s.emplace_back();
  }
  s[slot].target = target;
  return {slot, s[slot].generation};
}

void HandleTable::release(Handle h) {
  auto& s = slots();
  // Stops a second release from freeing the slot twice; after markDead, the destructor arrives
  // here with a zero handle.
  if (h.slot == 0 || h.slot >= s.size() || s[h.slot].generation != h.generation) return;
  s[h.slot].target = nullptr;
  ++s[h.slot].generation;
  freeSlots().push_back(h.slot);
}

}  // namespace wt
