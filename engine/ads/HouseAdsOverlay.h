#pragma once
// What the desktop ads provider puts on screen: a persistent canvas above all of the game's UI
// with the banner strip at the top or bottom edge and the full-screen interstitial with its
// close button ("AdCloseButton"). Built from ordinary UI objects on first use, so taps,
// the automation script's clicks and the dump treat it like any other UI.
#include "engine/ads/AdsMediation.h"
#include "engine/core/Handle.h"

namespace wt {

class Runtime;
class SceneObject;
class DesktopAds;

class HouseAdsOverlay {
 public:
  // Above every canvas of the game, the pop-ups and the fade included: a platform ad has a
  // window of its own over the game's.
  static constexpr int kSortOrder = 2000000;

  HouseAdsOverlay(Runtime& runtime, DesktopAds& ads);
  void show(bool banner, BannerEdge edge, bool interstitial);

 private:
  void build();

  Runtime& runtime_;
  DesktopAds& ads_;
  Ref<SceneObject> root_;
  Ref<SceneObject> banner_;
  Ref<SceneObject> interstitial_;
};

}  // namespace wt
