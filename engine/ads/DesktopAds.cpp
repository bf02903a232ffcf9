/*
 * Stands in for an ad network with a queue of timed callbacks. The load, show and tap calls check
 * and change flags at once and put their events in scheduled_; input() later fires whatever is
 * due, by unscaled time. A load that canFill() accepts waits a random delay before its flag turns
 * on. Whenever the flags for the banner or the interstitial change what is visible,
 * refreshOverlay() hands them to the overlay, whose buttons call back in here. init() has to come
 * before the loads, since canFill() is asked when a load is requested, not when it ends.
 */
#include "engine/ads/DesktopAds.h"

#include <algorithm>

#include "engine/ads/HouseAdsOverlay.h"
#include "engine/core/Runtime.h"
#include "engine/host/Trace.h"
#include "engine/net/AddressOpener.h"
#include "engine/net/NetSettings.h"

namespace wt {

namespace {

constexpr int kNotInitialised = 508;
constexpr int kNoFill = 509;
constexpr int kNothingToShow = 520;

}  // namespace

DesktopAds::DesktopAds(Runtime& runtime, DesktopAdsSettings settings)
    : runtime_(runtime), settings_(settings), random_(settings.seed) {}

// Defined here because the header only forward declares HouseAdsOverlay, and the unique_ptr needs
// the full type to delete it.
DesktopAds::~DesktopAds() = default;

void DesktopAds::trace(const char* kind, const char* action) const {
  if (Trace* t = runtime_.service<Trace>()) t->event("ad", {{"kind", kind}, {"action", action}});
}

// The running number settles ties: callbacks due at the same moment fire in the order they were
// scheduled.
void DesktopAds::schedule(double delaySeconds, std::function<void()> fire) {
  scheduled_.push_back({runtime_.time().unscaledTime + delaySeconds, nextOrder_++, std::move(fire)});
}

double DesktopAds::loadDelay() {
  const float lo = settings_.minLoadSeconds;
  // The distribution needs its bounds in order, so a maximum below the minimum is raised to it:
  // 1.5 and 1 give 1.5 every time.
  const float hi = std::max(settings_.maxLoadSeconds, lo);
  return std::uniform_real_distribution<double>(lo, hi)(random_);
}

bool DesktopAds::canFill(AdError& why) const {
  if (!initialised_) {
    why = {kNotInitialised, "the ads layer is not initialised"};
  } else if (!haveKey_) {
    why = {kNoFill, "no application key"};
  } else if (!settings_.fill) {
    why = {kNoFill, "no fill"};
  } else {
    return true;
  }
  return false;
}

void DesktopAds::input() {
  if (scheduled_.empty()) return;
  // The tiny slack lets an entry due at this very moment fire despite rounding in the sum.
  const double now = runtime_.time().unscaledTime + 1e-9;
  // What fires may schedule more: take the due entries out first.
  due_.clear();
  std::erase_if(scheduled_, [&](Scheduled& s) {
    if (s.at > now) return false;
    due_.push_back(std::move(s));
    return true;
  });
  // The queue is in order of request, not of due time: a load asked for first with a 2.9 s delay
  // must fire after a later one that is due sooner.
  std::sort(due_.begin(), due_.end(),
            [](const Scheduled& a, const Scheduled& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
  // Callbacks add to scheduled_, never to due_, so this loop's vector stays put. Anything they
  // post, even with no delay, waits for the next input().
  for (Scheduled& s : due_) s.fire();
  due_.clear();
}

void DesktopAds::init(const std::string& appKey) {
  ++initCount_;
  trace("sdk", "init");
  if (initialised_) {
    runtime_.log().warning("Ads: initialised again; the second initialisation is ignored");
    return;
  }
  initialised_ = true;
  // An empty key still counts as initialised, so later loads report the missing key and not a
  // missing init().
  haveKey_ = !appKey.empty();
  if (!haveKey_) runtime_.log().warning("Ads: no application key was given; no ad will load");
  post([this] { rewardedVideoEvents.availabilityChanged.fire(false); });
}

void DesktopAds::loadBanner(BannerSize, BannerEdge edge) {
  trace("banner", "load");
  // Stored before the loading check, so a second call during a load still moves the banner that is
  // on its way.
  bannerEdge_ = edge;
  if (bannerLoading_) return;
  AdError why;
  if (!canFill(why)) {
    schedule(initialised_ ? loadDelay() : 0, [this, why] {
      trace("banner", "load-failed");
      bannerEvents.loadFailed.fire(why);
    });
    return;
  }
  bannerLoading_ = true;
  schedule(loadDelay(), [this] {
    bannerLoading_ = false;
    bannerLoaded_ = true;
    trace("banner", "loaded");
    // A banner hidden while loading still becomes loaded and fires its event; displayBanner() can
    // then show it without another load.
    if (bannerWanted_) trace("banner", "show");
    refreshOverlay();
    bannerEvents.loaded.fire();
  });
}

void DesktopAds::displayBanner() {
  bannerWanted_ = true;
  if (!bannerLoaded_) return;
  trace("banner", "show");
  refreshOverlay();
}

void DesktopAds::hideBanner() {
  bannerWanted_ = false;
  trace("banner", "hide");
  refreshOverlay();
}

void DesktopAds::loadInterstitial() {
  trace("interstitial", "load");
  // A call dropped here raises no event. Showing clears the ready flag, so the next interstitial
  // can load while one is on screen.
  if (interstitialLoading_ || interstitialReady_) return;  // one at a time, as the networks serve them
  AdError why;
  if (!canFill(why)) {
    schedule(initialised_ ? loadDelay() : 0, [this, why] {
      trace("interstitial", "load-failed");
      interstitialEvents.loadFailed.fire(why);
    });
    return;
  }
  interstitialLoading_ = true;
  schedule(loadDelay(), [this] {
    interstitialLoading_ = false;
    interstitialReady_ = true;
    trace("interstitial", "loaded");
    interstitialEvents.ready.fire();
  });
}

void DesktopAds::showInterstitial() {
  // An interstitial that became ready while another is showing stays ready after this failure.
  if (!interstitialReady_ || interstitialShowing_) {
    post([this] { interstitialEvents.showFailed.fire({kNothingToShow, "no interstitial is ready"}); });
    return;
  }
  interstitialReady_ = false;
  interstitialShowing_ = true;
  trace("interstitial", "show");
  refreshOverlay();
  post([this] {
    trace("interstitial", "open");
    interstitialEvents.opened.fire();
    interstitialEvents.showSucceeded.fire();
  });
}

void DesktopAds::closeInterstitial() {
  // A second tap on the close button ends here, so each showing posts one closed event.
  if (!interstitialShowing_) return;
  interstitialShowing_ = false;
  trace("interstitial", "close");
  refreshOverlay();
  post([this] { interstitialEvents.closed.fire(); });
}

void DesktopAds::clickInterstitial() {
  if (!interstitialShowing_) return;
  trace("interstitial", "click");
  post([this] { interstitialEvents.clicked.fire(); });
  openAddress(runtime_, netSettings(runtime_).developerPageUrl);
}

void DesktopAds::clickBanner() {
  if (!bannerShowing()) return;
  trace("banner", "click");
  post([this] {
    bannerEvents.clicked.fire();
    bannerEvents.leftApplication.fire();
  });
  openAddress(runtime_, netSettings(runtime_).developerPageUrl);
}

void DesktopAds::showRewardedVideo() {
  trace("rewarded-video", "show");
  post([this] { rewardedVideoEvents.showFailed.fire({kNothingToShow, "no rewarded video is available"}); });
}

void DesktopAds::validateIntegration() {
  std::string report = "Ads integration: desktop house ads; initialised: ";
  report += initialised_ ? "yes" : "no";
  report += "; application key: ";
  report += haveKey_ ? "given" : "missing";
  report += "; banner: supported; interstitial: supported; rewarded video: not offered on this platform; fill: ";
  report += settings_.fill ? "house ads" : "none (ads switched off)";
  runtime_.log().info(report);
}

void DesktopAds::refreshOverlay() {
  if (!overlay_) {
    // With nothing to show, no UI objects are created; once built, the overlay is kept and only
    // updated.
    if (!bannerShowing() && !interstitialShowing_) return;
    overlay_ = std::make_unique<HouseAdsOverlay>(runtime_, *this);
  }
  overlay_->show(bannerShowing(), bannerEdge_, interstitialShowing_);
}

}  // namespace wt
