#pragma once
// Decides, each time its scene starts, whether the rate-this-game prompt is due, and asks
// the pop-up panel to show it. The time stamps are kept in the progress store as text in
// one fixed culture (engine/net/DateText.h); the local clock is the run's LocalClock.
#include "engine/scene/Fields.h"

namespace wt {

class RatingManager : public Component {
 public:
  static void describe(Fields&) {}

  void start() override;

  static constexpr int kPromptScene = 1;    ///< List position of the scene that may prompt.
  static constexpr int kPromptMinutes = 5;  ///< Minutes component of the elapsed time, at least.
};

}  // namespace wt
