/*
 * Fills the global component registry with the game's own component classes, each under a text
 * key. The work is one flat list in a single function, so nothing here depends on static
 * initialisers or their order. Each game header included above has its own line in the list, and
 * each key repeats its class name letter for letter.
 */
#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/BestSoFar.h"
#include "game/frontend/LevelCompleteManager.h"
#include "game/frontend/LevelFailedManager.h"
#include "game/frontend/LoadingBar.h"
#include "game/frontend/LoadingManager.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/RecordsLink.h"
#include "game/frontend/RecordsManager.h"
#include "game/frontend/SelectStoryManager.h"
#include "game/frontend/SplashManager.h"
#include "game/frontend/StoryCards.h"
#include "game/frontend/StoryManager.h"
#include "game/frontend/WinSummary.h"
#include "game/level/AnimatedUiLook.h"
#include "game/level/GameUIControl.h"
#include "game/level/HeldToolIcon.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerJoystickLink.h"
#include "game/level/ShortcutKey.h"
#include "game/level/TypewriterText.h"
#include "game/progress/GlobalGameObject.h"
#include "game/services/AdsInappManager.h"
#include "game/services/CrossPromotion.h"
#include "game/services/PopUpManager.h"
#include "game/services/RatingManager.h"
#include "game/settings/QualityAdaption.h"
#include "game/settings/ControlSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/Qualitymanager.h"
#include "game/settings/SoundSettings.h"
#include "game/survival/IslandLight.h"
#include "game/survival/MineSightings.h"
#include "game/survival/Regrowth.h"
#include "game/survival/SurvivalClock.h"
#include "game/survival/SurvivalEnd.h"
#include "game/survival/SurvivalEntry.h"
#include "game/survival/SurvivalRun.h"
#include "game/survival/WildlifeZones.h"
#include "game/world/AnimalsAI.h"
#include "game/world/BlastEffect.h"
#include "game/world/CameraScript.h"
#include "game/world/Destructible.h"
#include "game/world/LandMine.h"
#include "game/world/PlayerMovementControl.h"
#include "game/world/StrikeHighlight.h"

namespace wt {

// Has to run before anything looks one of these components up by its key. A new component needs
// both its include above and a line here; the include alone registers nothing.
void registerGameComponents() {
  // The reference matters: a plain auto would ask for a copy, and names added to a copy would
  // never reach the global registry.
  auto& r = ComponentRegistry::global();
  // The type and the key are independent. Renaming a class changes only the part in angle
  // brackets, while the string stays as it was, so text that uses the old key is not affected
  // until the string is edited too.
  r.add<GlobalGameObject>("GlobalGameObject");
  r.add<MusicManager>("MusicManager");
  r.add<SoundManager>("SoundManager");
  r.add<CameraScript>("CameraScript");
  r.add<PlayerMovementControl>("PlayerMovementControl");
  r.add<StrikeHighlight>("StrikeHighlight");
  r.add<AnimalsAI>("AnimalsAI");
  r.add<Destructible>("Destructible");
  r.add<LandMine>("LandMine");
  r.add<BlastEffect>("BlastEffect");
  // Not to be mixed up with Qualitymanager further down, which is a separate class with its own
  // key.
  r.add<QualityAdaption>("QualityAdaption");
  r.add<LevelManager>("LevelManager");
  r.add<GameUIControl>("GameUIControl");
  r.add<TypewriterText>("TypewriterText");
  r.add<PlayerJoystickLink>("PlayerJoystickLink");
  r.add<AnimatedUiLook>("AnimatedUiLook");
  r.add<ShortcutKey>("ShortcutKey");
  r.add<HeldToolIcon>("HeldToolIcon");
  r.add<AdsInappManager>("AdsInappManager");
  r.add<CrossPromotion>("CrossPromotion");
  r.add<PopUpManager>("PopUpManager");
  r.add<RatingManager>("RatingManager");
  r.add<SplashManager>("SplashManager");
  r.add<LoadingManager>("LoadingManager");
  r.add<LoadingBar>("LoadingBar");
  r.add<MainMenuManager>("MainMenuManager");
  r.add<SelectStoryManager>("SelectStoryManager");
  r.add<StoryManager>("StoryManager");
  r.add<LevelCompleteManager>("LevelCompleteManager");
  r.add<LevelFailedManager>("LevelFailedManager");
  r.add<StoryCards>("StoryCards");
  r.add<WinSummary>("WinSummary");
  r.add<BestSoFar>("BestSoFar");
  r.add<RecordsManager>("RecordsManager");
  r.add<RecordsLink>("RecordsLink");
  r.add<LanguageSettings>("LanguageSettings");
  // The small m belongs to both the class name and the key. Strings compare by case, so
  // "QualityManager" would be a different key.
  r.add<Qualitymanager>("Qualitymanager");
  r.add<SoundSettings>("SoundSettings");
  r.add<ControlSettings>("ControlSettings");
  // The survival mode.
  r.add<SurvivalClock>("SurvivalClock");
  // These go into the same registry as the components above, so their keys must differ from those
  // too.
  r.add<IslandLight>("IslandLight");
  r.add<SurvivalRun>("SurvivalRun");
  r.add<SurvivalEnd>("SurvivalEnd");
  r.add<SurvivalEntry>("SurvivalEntry");
  r.add<WildlifeZones>("WildlifeZones");
  r.add<Regrowth>("Regrowth");
  r.add<MineSightings>("MineSightings");
}

}  // namespace wt
