#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/progress/GlobalGameObject.h"
#include "game/settings/QualityAdaption.h"
#include "game/world/CameraScript.h"

namespace wt {

void registerGameComponents() {
  auto& r = ComponentRegistry::global();
  r.add<GlobalGameObject>("GlobalGameObject");
  r.add<MusicManager>("MusicManager");
  r.add<SoundManager>("SoundManager");
  r.add<CameraScript>("CameraScript");
  r.add<QualityAdaption>("QualityAdaption");
}

}  // namespace wt
