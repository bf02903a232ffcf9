#pragma once
// Lifetime distances in the progress store, whole metres: "MetresWalked" and "MetresSwum" (int).
// A character moves a little every frame; the metres are carried here and written in steps of
// kMetresPerSave, and once more when the run ends, so the store is not saved every frame.
#include "engine/prefs/PrefsStore.h"

namespace wt {

class DistanceLog {
 public:
  static constexpr const char* kWalkedKey = "MetresWalked";
  static constexpr const char* kSwumKey = "MetresSwum";
  static constexpr float kMetresPerSave = 10.f;

  void add(PrefsStore& prefs, float metres, bool swimming) {
    (swimming ? swum_ : walked_) += metres < 0.f ? -metres : metres;
    if (walked_ >= kMetresPerSave || swum_ >= kMetresPerSave) flush(prefs);
  }

  // Writes the whole metres carried so far; the fractions stay for the next step.
  void flush(PrefsStore& prefs) {
    const int walked = static_cast<int>(walked_);
    const int swum = static_cast<int>(swum_);
    if (walked == 0 && swum == 0) return;
    if (walked) prefs.setInt(kWalkedKey, prefs.getInt(kWalkedKey) + walked);
    if (swum) prefs.setInt(kSwumKey, prefs.getInt(kSwumKey) + swum);
    walked_ -= static_cast<float>(walked);
    swum_ -= static_cast<float>(swum);
    prefs.save();
  }

 private:
  float walked_ = 0.f;
  float swum_ = 0.f;
};

}  // namespace wt
