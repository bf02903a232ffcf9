#pragma once
// The hit button's picture follows the tool in the hand: sprite i for tool state i of the
// HUD on "GameManager" (0 nothing, 1 first tool, 2 second tool).
#include <vector>

#include "engine/scene/Fields.h"
#include "engine/ui/Sprite.h"

namespace wt {

class HeldToolIcon : public Component {
 public:
  static void describe(Fields& f);

  std::vector<SpriteRef> Sprites;  ///< by tool state; the Image on this object shows one

  void update() override;
};

}  // namespace wt
