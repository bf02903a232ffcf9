#pragma once
// The ads provider of the desktop build: it serves the game's own house ads. Loads complete
// after a seeded, realistic delay (or fail with "no fill" when ads are switched off); a
// loaded banner shows as a strip at its edge and an interstitial as a full-screen panel with
// a close button (HouseAdsOverlay). Events are queued and fired in the frame's input step.
// Every load, show, hide, open, click and close is traced as `ad` {kind, action}.
// Added to a runtime as a subsystem and as its AdsMediation service; it is destroyed only
// after that runtime (it does not unregister itself).
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/ads/AdsMediation.h"
#include "engine/core/Subsystem.h"

namespace wt {

class HouseAdsOverlay;

struct DesktopAdsSettings {
  bool fill = true;              ///< false: every load fails with "no fill" (--no-ads).
  float minLoadSeconds = 1.5f;   ///< Real seconds a load takes, at least. [s]
  float maxLoadSeconds = 3.f;    ///< ... and at most. [s, >= minLoadSeconds]
  uint64_t seed = 1;             ///< Seeds the load delays, so headless runs repeat exactly.
};

class DesktopAds : public AdsMediation, public Subsystem {
 public:
  DesktopAds(Runtime& runtime, DesktopAdsSettings settings);
  ~DesktopAds() override;
  DesktopAds(const DesktopAds&) = delete;
  DesktopAds& operator=(const DesktopAds&) = delete;

  void init(const std::string& appKey) override;
  void loadBanner(BannerSize size, BannerEdge edge) override;
  void displayBanner() override;
  void hideBanner() override;
  void loadInterstitial() override;
  bool isInterstitialReady() const override { return interstitialReady_; }
  void showInterstitial() override;
  bool isRewardedVideoAvailable() const override { return false; }
  void showRewardedVideo() override;
  void validateIntegration() override;

  void input() override;

  // What the player sees.
  bool initialised() const { return initialised_; }
  bool bannerShowing() const { return bannerLoaded_ && bannerWanted_; }
  BannerEdge bannerEdge() const { return bannerEdge_; }
  bool interstitialShowing() const { return interstitialShowing_; }
  int initCount() const { return initCount_; }

  // The player's taps on the house ads (the overlay's buttons call these).
  void clickBanner();
  void clickInterstitial();
  void closeInterstitial();

 private:
  struct Scheduled {
    double at;  // unscaled run seconds
    uint64_t order;
    std::function<void()> fire;
  };
  void schedule(double delaySeconds, std::function<void()> fire);
  void post(std::function<void()> fire) { schedule(0, std::move(fire)); }
  double loadDelay();
  void trace(const char* kind, const char* action) const;
  bool canFill(AdError& why) const;
  void refreshOverlay();

  Runtime& runtime_;
  DesktopAdsSettings settings_;
  std::mt19937_64 random_;
  std::vector<Scheduled> scheduled_;
  std::vector<Scheduled> due_;
  uint64_t nextOrder_ = 0;
  std::unique_ptr<HouseAdsOverlay> overlay_;

  bool initialised_ = false;
  bool haveKey_ = false;
  int initCount_ = 0;
  bool bannerLoading_ = false;
  bool bannerLoaded_ = false;
  bool bannerWanted_ = true;  // a loaded banner shows unless hidden
  BannerEdge bannerEdge_ = BannerEdge::Bottom;
  bool interstitialLoading_ = false;
  bool interstitialReady_ = false;
  bool interstitialShowing_ = false;
};

}  // namespace wt
