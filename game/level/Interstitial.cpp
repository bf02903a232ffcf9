/*
 * Looks the ad manager up afresh on each call and asks for the ad.
 */
#include "game/level/Interstitial.h"

#include "game/level/NamedComponent.h"
#include "game/services/AdsInappManager.h"

namespace wt {

void requestInterstitial(const Component& self) {
  namedComponent<AdsInappManager>(self, "AdsInAppManager").showInterstitialAd();
}

}  // namespace wt
