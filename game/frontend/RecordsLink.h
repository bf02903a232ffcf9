#pragma once
// The main menu's way to the records screen.
#include "engine/scene/Fields.h"

namespace wt {

class RecordsLink : public Component {
 public:
  static void describe(Fields& f);

  void RecordsButtonPressed();
};

}  // namespace wt
