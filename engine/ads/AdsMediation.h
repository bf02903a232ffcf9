#pragma once
// The ads mediation layer the game talks to: initialise with the application key, banners,
// interstitials, rewarded videos, an integration check, and the events that report what
// happened. Events are delivered on the main thread, in the input step of a frame. A run's
// provider is a runtime service (adsMediation()); runs without one show no ads.
#include <string>

#include "engine/ads/AdEvent.h"

namespace wt {

class Runtime;

struct AdError {
  int code = 0;
  std::string description;
};

struct AdPlacement {
  std::string placementName;
  std::string rewardName;
  int rewardAmount = 0;
};

enum class BannerSize { Standard };  ///< The standard 320x50 strip.
enum class BannerEdge { Top, Bottom };

struct InterstitialEvents {
  AdEvent<> ready;
  AdEvent<AdError> loadFailed;
  AdEvent<> showSucceeded;
  AdEvent<AdError> showFailed;
  AdEvent<> clicked;
  AdEvent<> opened;
  AdEvent<> closed;
};

struct BannerEvents {
  AdEvent<> loaded;
  AdEvent<AdError> loadFailed;
  AdEvent<> clicked;
  AdEvent<> screenPresented;
  AdEvent<> screenDismissed;
  AdEvent<> leftApplication;
};

struct RewardedVideoEvents {
  AdEvent<> opened;
  AdEvent<> closed;
  AdEvent<bool> availabilityChanged;
  AdEvent<> started;
  AdEvent<> ended;
  AdEvent<AdPlacement> rewarded;
  AdEvent<AdError> showFailed;
};

class AdsMediation {
 public:
  virtual ~AdsMediation() = default;

  // Every ad unit becomes loadable; events start to arrive.
  virtual void init(const std::string& appKey) = 0;
  // Fetches a banner and shows it at `edge` once loaded.
  virtual void loadBanner(BannerSize size, BannerEdge edge) = 0;
  // Shows or hides the loaded banner without reloading it.
  virtual void displayBanner() = 0;
  virtual void hideBanner() = 0;
  // Fetches one interstitial in the background.
  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  // Full screen; opened, clicked and closed events follow.
  virtual void showInterstitial() = 0;
  virtual bool isRewardedVideoAvailable() const = 0;
  // With the default placement; opened, started, ended, rewarded and closed events follow.
  virtual void showRewardedVideo() = 0;
  // Writes a report of the provider's own set-up to the log.
  virtual void validateIntegration() = 0;

  InterstitialEvents interstitialEvents;
  BannerEvents bannerEvents;
  RewardedVideoEvents rewardedVideoEvents;
};

// The run's provider, or null.
AdsMediation* adsMediation(const Runtime& runtime);

}  // namespace wt
