#include "support/GlTestContext.h"

#include <cstdlib>

#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

namespace wt::test {

GlTestContext::GlTestContext(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  options.vsync = false;
  context_ = GlContext::create(options, &why_);
  if (context_) renderer_ = Renderer::create(&why_);
}

// The renderer's GL objects go while their context is still current.
GlTestContext::~GlTestContext() {
  renderer_.reset();
  context_.reset();
}

}  // namespace wt::test
