#pragma once
// How the meshes of an object, and of everything below it, move and show beyond their shading:
// bent by the wind (plants, tree crowns), thinned out while they stand between the camera and
// what it follows, or glowing while they are the thing in the player's reach. Other components
// write opacity and glow at run time; only the render system reads them, so no rule of the game
// may depend on this.
//   {"type": "MeshAccent", "sway": 0.04}
#include "engine/scene/Fields.h"

namespace wt {

class MeshAccent : public Component {
 public:
  static void describe(Fields& f);

  float sway = 0.f;          ///< Wind bend, metres per metre of height above the mesh's origin. [>= 0]
  bool fadesForView = true;  ///< Thinned out while in the way of the camera's view.
  float viewRadius = 1.2f;   ///< How near the line of sight counts as in the way. [units, > 0]
  float viewHeight = 1.5f;   ///< Height above the object's origin of the part that blocks a view. [units]

  // Run time, not read from files: 1 fully shown .. 0 gone; 0 no glow .. 1 full glow.
  float opacity = 1.f;
  float glow = 0.f;
};

}  // namespace wt
