#pragma once
// The failed screen's reminder of the story's best win so far, or that it was never won.
#include "engine/scene/Fields.h"

namespace wt {

class Text;

class BestSoFar : public Component {
 public:
  static void describe(Fields& f);

  Ref<Text> Line;

  void start() override;
};

}  // namespace wt
