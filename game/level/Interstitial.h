#pragma once
// Asks the advertising manager on "AdsInAppManager" for an interstitial, as the level does at
// its start and on pause.
namespace wt {

class Component;

void requestInterstitial(const Component& self);

}  // namespace wt
