#pragma once
// Headless with real pictures: renders with OpenGL ES through SDL's offscreen video driver (EGL,
// no display server) at the requested size, with the fixed time step and the silent audio
// device of a headless run. For screenshots from scripts, tests and benchmarks.
#include <memory>
#include <string>

#include "engine/host/Host.h"

namespace wt {

class RenderHost;

class OffscreenPlatform : public HostPlatform {
 public:
  OffscreenPlatform();
  ~OffscreenPlatform() override;

  bool start(HostContext& context, std::string& error) override;
  bool pumpEvents() override;
  void endFrame() override;
  void stop() override;

 private:
  std::unique_ptr<RenderHost> render_;
};

}  // namespace wt
