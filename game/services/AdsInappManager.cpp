/*
 * Connects the game to the ads layer and opens its outside links. Interstitial handlers are
 * attached in onEnable; start then checks storage permissions and runs a short delay, after which
 * startAds initialises the layer, attaches the banner and rewarded-video handlers and requests the
 * first ads. Later calls show or hide what was loaded, and a clicked or closed interstitial
 * requests the next one. Code that needs the layer fetches it through ads() and does nothing when
 * that returns null, while the links work without it.
 */
#include "game/services/AdsInappManager.h"

#include <cstdlib>

#include "engine/ads/AdsMediation.h"
#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "engine/net/AddressOpener.h"
#include "engine/net/NetSettings.h"
#include "game/services/StoragePermissions.h"

namespace wt {

AdsInappManager* AdsInappManager::instance = nullptr;

namespace {
constexpr const char* kRateUsPrefix = "market://details?id=";
constexpr const char* kAppKeyVariable = "WT_ADS_APP_KEY";
}  // namespace

void AdsInappManager::describe(Fields& f) {
  // The operations listed take no argument and return nothing. showRewardedVideo and
  // isRewardedVideoAvailable have other signatures and are left out.
  f.field("appkey", &AdsInappManager::appkey)
      .field("bannerPosition", &AdsInappManager::bannerPosition)
      .field("sName", &AdsInappManager::sName)
      .op("showInterstitialAd", &AdsInappManager::showInterstitialAd)
      .op("showStaticInterstitial", &AdsInappManager::showStaticInterstitial)
      .op("showBannerAd", &AdsInappManager::showBannerAd)
      .op("hideBannerAd", &AdsInappManager::hideBannerAd)
      .op("showMoreApps", &AdsInappManager::showMoreApps)
      .op("showRateUs", &AdsInappManager::showRateUs)
      .op("ShowPrivacyPolicy", &AdsInappManager::ShowPrivacyPolicy)
      .op("userCompletedRewardedVideo", &AdsInappManager::userCompletedRewardedVideo);
}

AdsMediation* AdsInappManager::ads() {
  AdsMediation* a = adsMediation(runtime());
  // The message is keyed, so the many callers of ads() can each ask for the layer without
  // repeating the warning.
  if (!a) log().once(LogLevel::Warning, "AdsInappManager.noAds", "AdsInappManager: this run has no ads layer; no ads are shown");
  return a;
}

std::string AdsInappManager::applicationKey() const {
  const char* fromEnvironment = std::getenv(kAppKeyVariable);
  // A variable that is set but empty counts as unset and falls back to appkey. The null test has
  // to come first, since getenv returns null for a missing variable.
  return fromEnvironment && *fromEnvironment ? std::string(fromEnvironment) : appkey;
}

void AdsInappManager::onCreate() { SingleInstance<AdsInappManager>::claim(this); }

void AdsInappManager::onEnable() {
  AdsMediation* a = ads();
  if (!a) return;
  auto& e = a->interstitialEvents;
  // These handlers are attached before startAds makes the first loadInterstitial call, so the
  // outcome of that load already has a listener.
  e.ready.subscribe(this, [this] { InterstitialAdReadyEvent(); });
  e.loadFailed.subscribe(this, [this](const AdError& err) { InterstitialAdLoadFailedEvent(err); });
  e.showSucceeded.subscribe(this, [this] { InterstitialAdShowSucceededEvent(); });
  e.showFailed.subscribe(this, [this](const AdError& err) { InterstitialAdShowFailedEvent(err); });
  e.clicked.subscribe(this, [this] { InterstitialAdClickedEvent(); });
  e.opened.subscribe(this, [this] { InterstitialAdOpenedEvent(); });
  e.closed.subscribe(this, [this] { InterstitialAdClosedEvent(); });
}

void AdsInappManager::start() {
  StoragePermissions& permissions = StoragePermissions::Instance();
  // The answer is not awaited: the delayed ads start below runs whether or not permission is
  // granted.
  if (!permissions.CheckPermissions()) permissions.AskForGrantPermissions(log());
  // The qualifier is needed because this class's own start() hides the base overload that takes a
  // Sequence.
  Component::start(starting());
}

void AdsInappManager::onDestroy() { SingleInstance<AdsInappManager>::release(this); }

Sequence AdsInappManager::starting() {
  // The coroutine gives control back here, so start() returns at once and the ads layer is
  // initialised 0.9 seconds later.
  co_await wait(0.9f);
  startAds();
}

void AdsInappManager::startAds() {
  AdsMediation* a = ads();
  if (!a) return;
  // The layer gets its key before any banner or interstitial is requested from it below.
  a->init(applicationKey());

  auto& b = a->bannerEvents;
  // Banner handlers go on before createBanner, so that the first load result reaches them.
  b.loaded.subscribe(this, [this] { BannerAdLoadedEvent(); });
  b.loadFailed.subscribe(this, [this](const AdError& err) { BannerAdLoadFailedEvent(err); });
  b.clicked.subscribe(this, [this] { BannerAdClickedEvent(); });
  b.screenPresented.subscribe(this, [this] { BannerAdScreenPresentedEvent(); });
  b.screenDismissed.subscribe(this, [this] { BannerAdScreenDismissedEvent(); });
  b.leftApplication.subscribe(this, [this] { BannerAdLeftApplicationEvent(); });

  createBanner();
  a->loadInterstitial();

  auto& r = a->rewardedVideoEvents;
  r.opened.subscribe(this, [this] { RewardedVideoAdOpenedEvent(); });
  r.closed.subscribe(this, [this] { RewardedVideoAdClosedEvent(); });
  r.availabilityChanged.subscribe(this, [this](bool available) { RewardedVideoAvailabilityChangedEvent(available); });
  r.started.subscribe(this, [this] { RewardedVideoAdStartedEvent(); });
  r.ended.subscribe(this, [this] { RewardedVideoAdEndedEvent(); });
  r.rewarded.subscribe(this, [this](const AdPlacement& p) { RewardedVideoAdRewardedEvent(p); });
  r.showFailed.subscribe(this, [this](const AdError& err) { RewardedVideoAdShowFailedEvent(err); });

  a->validateIntegration();
}

void AdsInappManager::createBanner() {
  if (AdsMediation* a = ads()) {
    // Any value other than Bottom puts the banner at the top edge.
    a->loadBanner(BannerSize::Standard, bannerPosition == BannerPosition::Bottom ? BannerEdge::Bottom : BannerEdge::Top);
  }
}

void AdsInappManager::showInterstitialAd() {
  AdsMediation* a = ads();
  // When no interstitial is ready the call is dropped, not queued; the caller gets no sign of it
  // and simply carries on.
  if (a && a->isInterstitialReady()) a->showInterstitial();
}

void AdsInappManager::showStaticInterstitial() { showInterstitialAd(); }

bool AdsInappManager::isRewardedVideoAvailable() {
  AdsMediation* a = ads();
  return a && a->isRewardedVideoAvailable();
}

void AdsInappManager::showRewardedVideo(const std::string& sceneName) {
  // The name is stored even when there is no ads layer. Availability is not tested here, so a
  // caller that cares asks isRewardedVideoAvailable first.
  sName = sceneName;
  if (AdsMediation* a = ads()) a->showRewardedVideo();
}

void AdsInappManager::showBannerAd() {
  if (AdsMediation* a = ads()) a->displayBanner();
}

void AdsInappManager::hideBannerAd() {
  if (AdsMediation* a = ads()) a->hideBanner();
}

void AdsInappManager::showMoreApps() { openAddress(runtime(), netSettings(runtime()).developerPageUrl); }

void AdsInappManager::showRateUs() {
  // The link is the prefix followed by this game's own application id, which opens its page in the
  // Android store app.
  openAddress(runtime(), kRateUsPrefix + netSettings(runtime()).applicationId);
}

void AdsInappManager::ShowPrivacyPolicy() { openAddress(runtime(), netSettings(runtime()).privacyPolicyUrl); }

// What a completed rewarded video gives is not decided yet; no screen offers one.
void AdsInappManager::userCompletedRewardedVideo() {}

void AdsInappManager::InterstitialAdReadyEvent() {}
void AdsInappManager::InterstitialAdLoadFailedEvent(const AdError&) {}
void AdsInappManager::InterstitialAdShowSucceededEvent() {}
void AdsInappManager::InterstitialAdShowFailedEvent(const AdError&) {}
void AdsInappManager::InterstitialAdClickedEvent() {
  // Asks for the next interstitial, since showInterstitialAd shows nothing until one is ready
  // again.
  if (AdsMediation* a = ads()) a->loadInterstitial();
}
void AdsInappManager::InterstitialAdOpenedEvent() {}
void AdsInappManager::InterstitialAdClosedEvent() {
  // Closing is the usual end of an interstitial, so the replacement is requested now and has the
  // time until the next showInterstitialAd call to load.
  if (AdsMediation* a = ads()) a->loadInterstitial();
}

void AdsInappManager::BannerAdLoadedEvent() {}
void AdsInappManager::BannerAdLoadFailedEvent(const AdError&) {}
void AdsInappManager::BannerAdClickedEvent() {}
void AdsInappManager::BannerAdScreenPresentedEvent() {}
void AdsInappManager::BannerAdScreenDismissedEvent() {}
void AdsInappManager::BannerAdLeftApplicationEvent() {}

void AdsInappManager::RewardedVideoAdOpenedEvent() {}
void AdsInappManager::RewardedVideoAdClosedEvent() {}
void AdsInappManager::RewardedVideoAvailabilityChangedEvent(bool) {}
void AdsInappManager::RewardedVideoAdStartedEvent() {}
void AdsInappManager::RewardedVideoAdEndedEvent() {}
void AdsInappManager::RewardedVideoAdRewardedEvent(const AdPlacement&) {}
void AdsInappManager::RewardedVideoAdShowFailedEvent(const AdError&) {}

}  // namespace wt
