#pragma once
// The records screen: every story's best stars, best time and plays, and the lifetime counters
// kept in the progress store. The back button and the back key return to the main menu.
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class Text;

class RecordsManager : public Component {
 public:
  static void describe(Fields& f);

  // One entry per story, in story order.
  std::vector<Ref<Text>> StoryStars;
  std::vector<Ref<Text>> StoryTimes;
  std::vector<Ref<Text>> StoryPlays;
  // Store keys of the lifetime counters (integers), each shown in the text of the same position.
  std::vector<std::string> CounterKeys;
  std::vector<Ref<Text>> CounterValues;

  void start() override;
  void update() override;

  void BackButtonPressed();
};

}  // namespace wt
