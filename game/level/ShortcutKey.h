#pragma once
// A further key for the button on the same object (the button's own `shortcut` holds one key;
// this adds the controller's): it clicks under the button's rules — only while the button is
// visible, uncovered and interactable.
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

class ShortcutKey : public Component {
 public:
  static void describe(Fields& f);

  std::string key;  ///< an InputState key name ("Pad_X")

  void update() override;
};

}  // namespace wt
