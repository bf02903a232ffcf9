#pragma once
// The level's clock for records: started when the character appears, read when the story is won
// or lost. Only the first outcome of a run counts: a failing countdown reports every frame
// until the fade, and a story can be won once more during the wait before its screen.
#include <optional>

#include "game/progress/StoryRecords.h"

namespace wt {

class Runtime;

class RunRecorder {
 public:
  void begin(double scaledNow) { startedAt_ = scaledNow; }

  // Stars from the story's rule in content (a broken rule is logged and earns one star).
  std::optional<StoryWin> win(Runtime& runtime, int storyIndex, float timeLeft);
  void loss(Runtime& runtime, int storyIndex);

 private:
  bool claim(int storyIndex);

  std::optional<double> startedAt_;
  bool recorded_ = false;
};

}  // namespace wt
