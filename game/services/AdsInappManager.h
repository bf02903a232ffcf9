#pragma once
// The one place that talks to the ads mediation layer (banner, interstitials, rewarded
// videos) and opens the store, more-games and privacy-policy links. Lives on the persistent
// service object "AdsInAppManager"; screens find it there and call its operations.
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

struct AdError;
struct AdPlacement;
class AdsMediation;

enum class BannerPosition { Top = 0, Bottom = 1 };

class AdsInappManager : public Component {
 public:
  static AdsInappManager* instance;
  static void describe(Fields& f);

  std::string appkey;  ///< The mediation layer's application key; WT_ADS_APP_KEY overrides it. Never logged.
  BannerPosition bannerPosition = BannerPosition::Bottom;
  std::string sName;   ///< Scene name of the last rewarded-video request.

  void onCreate() override;
  void onEnable() override;
  void start() override;
  void onDestroy() override;

  void showInterstitialAd();
  void showStaticInterstitial();
  bool isRewardedVideoAvailable();
  void showRewardedVideo(const std::string& sceneName);
  void showBannerAd();
  void hideBannerAd();
  void showMoreApps();
  void showRateUs();
  void ShowPrivacyPolicy();
  void startAds();
  void createBanner();
  void userCompletedRewardedVideo();

  // Interstitial events.
  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(const AdError& error);
  void InterstitialAdShowSucceededEvent();
  void InterstitialAdShowFailedEvent(const AdError& error);
  void InterstitialAdClickedEvent();
  void InterstitialAdOpenedEvent();
  void InterstitialAdClosedEvent();
  // Banner events.
  void BannerAdLoadedEvent();
  void BannerAdLoadFailedEvent(const AdError& error);
  void BannerAdClickedEvent();
  void BannerAdScreenPresentedEvent();
  void BannerAdScreenDismissedEvent();
  void BannerAdLeftApplicationEvent();
  // Rewarded-video events.
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdRewardedEvent(const AdPlacement& placement);
  void RewardedVideoAdShowFailedEvent(const AdError& error);

 private:
  Sequence starting();
  // The run's mediation layer; null (reported once) in runs without one.
  AdsMediation* ads();
  std::string applicationKey() const;
};

}  // namespace wt
