#pragma once
// The story selection's cards beyond the lock: each card names what its story asks for, and an
// unlocked card shows the story's best stars and time.
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class Text;

class StoryCards : public Component {
 public:
  static void describe(Fields& f);

  // One entry per story, in story order.
  std::vector<Ref<Text>> Targets;
  std::vector<Ref<Text>> Record;
  std::vector<Ref<SceneObject>> RecordStrip;  ///< What holds each Record text; hidden on a locked card.

  void start() override;
};

}  // namespace wt
