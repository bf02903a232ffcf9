#include "engine/host/EngineComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace wt {

void registerEngineComponents() {
  auto& r = ComponentRegistry::global();
  r.add<AudioSource>("AudioSource");
  r.add<MeshRenderer>("MeshRenderer");
}

}  // namespace wt
