#pragma once
// The store's lifetime counters ("Wood", "Rock", "Deer", "Medicine", ...): every change is saved
// at once, so progress survives the process being killed.
#include "engine/prefs/PrefsStore.h"

namespace wt {

inline void addToLifetimeCounter(PrefsStore& prefs, const char* key, int amount) {
  prefs.setInt(key, prefs.getInt(key) + amount);
  prefs.save();
}

}  // namespace wt
