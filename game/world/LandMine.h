#pragma once
// Marks a landmine; the character's contact handling does everything a landmine does.
#include "engine/scene/Fields.h"

namespace wt {

class LandMine : public Component {
 public:
  static void describe(Fields& f);
};

}  // namespace wt
