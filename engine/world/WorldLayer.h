#pragma once
// The world's part of a run: the navigation and physics subsystems (navigation first, so that
// agents' moves reach the physics in the same frame) and the goto / walk-to script commands.
#include "engine/core/LayerContext.h"

namespace wt {

LayerStart worldExtension();

}  // namespace wt
