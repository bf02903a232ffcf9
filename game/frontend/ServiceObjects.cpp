/*
 * Each function hands namedComponent a type and a fixed object name, passes the caller along and
 * returns the reference it gets back; nothing is cached here.
 */
#include "game/frontend/ServiceObjects.h"

#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/level/NamedComponent.h"
#include "game/services/AdsInappManager.h"
#include "game/services/CrossPromotion.h"
#include "game/services/PopUpManager.h"

namespace wt {

MusicManager& musicPlayer(const Component& caller) { return namedComponent<MusicManager>(caller, "MusicManager"); }
SoundManager& soundPlayer(const Component& caller) { return namedComponent<SoundManager>(caller, "SoundManager"); }
AdsInappManager& adsManager(const Component& caller) {
  // The lookup goes by this string, whose spelling differs from the class name: capital A in
  // "App".
  return namedComponent<AdsInappManager>(caller, "AdsInAppManager");
}
CrossPromotion& crossPromotion(const Component& caller) {
  return namedComponent<CrossPromotion>(caller, "CrossPromotion");
}
PopUpManager& popUps(const Component& caller) { return namedComponent<PopUpManager>(caller, "PopupCanvas"); }

}  // namespace wt
