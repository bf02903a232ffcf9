/*
 * Registers the four fields that files may set; opacity and glow stay out as run-time state.
 */
#include "engine/render/MeshAccent.h"

namespace wt {

void MeshAccent::describe(Fields& f) {
  f.field("sway", &MeshAccent::sway)
      .field("fadesForView", &MeshAccent::fadesForView)
      .field("viewRadius", &MeshAccent::viewRadius)
      .field("viewHeight", &MeshAccent::viewHeight);
}

}  // namespace wt
