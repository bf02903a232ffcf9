#include "game/world/LandMine.h"

namespace wt {

// No fields: the tag "Landmine" and a trigger volume are all a landmine needs.
void LandMine::describe(Fields&) {}

}  // namespace wt
