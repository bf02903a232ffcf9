#pragma once
// Names the key or controller button of an action on the Text of its object, for what the
// player plays with: the keyboard's key, the controller's button, or on a touch screen both
// ("Space (X)"), since a tap needs no hint but a desktop player may reach for either. Key names
// that are words ("Space", "Up") are given in the player's language. Redraws only when a
// binding, the device or the language changed.
#include <string>

#include "engine/input/InputState.h"
#include "engine/scene/Fields.h"

namespace wt {

class Language;

class KeyHint : public Component {
 public:
  static void describe(Fields& f);

  std::string action;  ///< An InputBindings action: "Hit".

  // What a hint for the action reads on that device ("" when nothing is bound there), with the
  // key names in `language` when one is given.
  static std::string hintFor(const InputState& input, const std::string& action, InputDevice device,
                             const Language* language = nullptr);
  // A key or controller button as players call it: "Pad_X" reads "X", "Space" in Spanish "Espacio".
  static std::string shownKey(const std::string& key, const Language* language = nullptr);

  void start() override;
  void update() override;

 private:
  void refresh();
  unsigned shownRevision_ = ~0u;
  unsigned shownLanguage_ = ~0u;
};

}  // namespace wt
