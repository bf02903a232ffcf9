/*
 * Looks up the HUD's tool state each frame and assigns the sprite of that index when the image
 * shows a different one.
 */
#include "game/level/HeldToolIcon.h"

#include "engine/ui/UiImage.h"
#include "game/level/GameUIControl.h"
#include "game/level/NamedComponent.h"

namespace wt {

void HeldToolIcon::describe(Fields& f) { f.field("Sprites", &HeldToolIcon::Sprites); }

void HeldToolIcon::update() {
  const int tool = namedComponent<GameUIControl>(*this, "GameManager").HoldingWeaponInHand;
  UiImage* image = object().get<UiImage>();
  // A state without a sprite keeps the last picture.
  if (!image || tool < 0 || tool >= static_cast<int>(Sprites.size())) return;
  if (image->sprite != Sprites[static_cast<size_t>(tool)]) image->sprite = Sprites[static_cast<size_t>(tool)];
}

}  // namespace wt
