/*
 * Runs the ads manager in a small scene and checks its delayed start, the banner's edge, the cycle
 * of loading, showing and closing interstitials, the links it opens and how it behaves without an
 * ads layer. The tests build their own ServiceWorld, load the scene and then step frames, because
 * both the start and the loads need time to pass. What the ads layer was asked to do is read back
 * from a trace, in order. The last test looks at the storage permissions, a single shared instance
 * that needs no scene object.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ServiceWorld.h"
#include "game/services/AdsInappManager.h"
#include "game/services/StoragePermissions.h"

namespace wt {
namespace {

using test::ServiceWorld;
using test::serviceScene;
using test::setField;

// Reduces the trace to pairs of kind and action and keeps their order, so a test can compare the
// whole sequence at once.
std::vector<std::pair<std::string, std::string>> adTrace(const ServiceWorld& w) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : w.traced("ad")) out.emplace_back(e["kind"], e["action"]);
  return out;
}

TEST(AdsInappManager, StartsTheAdsLayerOnceInOrderAfterADelay) {
  ServiceWorld w;
  w.world->loadText(serviceScene({"AdsInAppManager"}));
  AdsInappManager* manager = w.world->component<AdsInappManager>("AdsInAppManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(AdsInappManager::instance, manager);
  EXPECT_TRUE(manager->object().persistent());
  // Subscribed on enabling, before anything else happens.
  EXPECT_EQ(w.ads->interstitialEvents.closed.size(), 1u);
  // The banner handlers are added later, along with the initialisation; just the interstitial ones
  // are in place this early.
  EXPECT_EQ(w.ads->bannerEvents.loaded.size(), 0u);

  w.frames(53);  // 0.883 s
  EXPECT_FALSE(w.ads->initialised());
  // Frame 55 is at 0.917 s. Together with the check at frame 53 this brackets the delay between
  // about 0.88 and 0.92 s.
  w.frames(2);
  ASSERT_TRUE(w.ads->initialised());
  EXPECT_EQ(w.ads->bannerEvents.leftApplication.size(), 1u);
  EXPECT_EQ(w.ads->rewardedVideoEvents.showFailed.size(), 1u);
  const auto traced = adTrace(w);
  const std::vector<std::pair<std::string, std::string>> order = {
      {"sdk", "init"}, {"banner", "load"}, {"interstitial", "load"}};
  EXPECT_EQ(traced, order);
  EXPECT_TRUE(w.loggedPart("Ads integration: desktop house ads; initialised: yes; application key: given"));

  // The start scene loaded again: the newcomer removes itself, the layer is not initialised again.
  w.world->loadText(serviceScene({"AdsInAppManager"}));
  // Two seconds are more than twice the start-up delay, so a second initialisation would have
  // happened by now.
  w.frames(120);
  EXPECT_EQ(AdsInappManager::instance, manager);
  EXPECT_EQ(w.world->find("AdsInAppManager"), &manager->object());
  EXPECT_EQ(w.ads->initCount(), 1);
  // A handler left behind by the newcomer would make it two, and each closed ad would then be
  // handled twice.
  EXPECT_EQ(w.ads->interstitialEvents.closed.size(), 1u);
}

TEST(AdsInappManager, BannerEdgeFollowsBannerPosition) {
  // 0 is the top and 1 the bottom. 7 stands for a value outside the two, which falls back to the
  // top.
  const std::pair<int, BannerEdge> cases[] = {{0, BannerEdge::Top}, {1, BannerEdge::Bottom}, {7, BannerEdge::Top}};
  for (const auto& [position, edge] : cases) {
    SCOPED_TRACE(position);
    ServiceWorld w;
    w.world->loadText(serviceScene({"AdsInAppManager"}, setField("AdsInAppManager", "AdsInappManager", "bannerPosition", position)));
    // The first 60 frames cover the start-up delay, and the banner's load begins within them.
    w.frames(60 + 190);  // start-up, then the longest load
    EXPECT_TRUE(w.ads->bannerShowing());
    EXPECT_EQ(w.ads->bannerEdge(), edge);
  }
}

TEST(AdsInappManager, InterstitialShowsOnlyWhenReadyAndCloseRequestsTheNext) {
  ServiceWorld w;
  w.world->loadText(serviceScene({"AdsInAppManager"}));
  AdsInappManager* manager = w.world->component<AdsInappManager>("AdsInAppManager");
  w.frames(60);
  manager->showInterstitialAd();  // requested, not loaded yet
  EXPECT_FALSE(w.ads->interstitialShowing());
  w.frames(190);
  ASSERT_TRUE(w.ads->isInterstitialReady());
  manager->showInterstitialAd();
  EXPECT_TRUE(w.ads->interstitialShowing());
  w.frames(1);
  manager->showInterstitialAd();  // nothing queued behind the one on screen
  w.frames(1);

  w.ads->closeInterstitial();
  // Closing reaches the manager as an event on the next frame. The request it makes then has just
  // begun, so no ad is ready yet.
  w.frames(1);  // the closed event arrives and asks for the next one
  EXPECT_FALSE(w.ads->isInterstitialReady());
  w.frames(190);
  ASSERT_TRUE(w.ads->isInterstitialReady());
  manager->showStaticInterstitial();
  EXPECT_TRUE(w.ads->interstitialShowing());

  int loads = 0, shows = 0;
  for (const auto& [kind, action] : adTrace(w)) {
    loads += kind == "interstitial" && action == "load";
    shows += kind == "interstitial" && action == "show";
  }
  // One load comes from the start-up and one from the close. The two shows are the ones made while
  // an ad was ready; the early call and the one made behind the open ad left no trace.
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(shows, 2);
}

TEST(AdsInappManager, LinksOpenTheStoreAndTheConfiguredPages) {
  ServiceWorld w;
  w.world->loadText(serviceScene({"AdsInAppManager"}));
  AdsInappManager* manager = w.world->component<AdsInappManager>("AdsInAppManager");
  manager->showRateUs();
  manager->showMoreApps();
  manager->ShowPrivacyPolicy();
  // The pages are listed in the order of the three calls above.
  const std::vector<std::string> expected = {"market://details?id=" + NetSettings::build().applicationId,
                                             NetSettings::build().developerPageUrl, NetSettings::build().privacyPolicyUrl};
  EXPECT_EQ(w.openedAddresses(), expected);
}

TEST(AdsInappManager, KeyComesFromTheEnvironmentFirstAndIsNeverLogged) {
  // Set before the scene loads, so that it is in place when the manager starts. It is removed
  // again before the checks, as the environment is shared by the whole process and would reach
  // later tests.
  setenv("WT_ADS_APP_KEY", "env-s3cret", 1);
  ServiceWorld w;
  w.world->loadText(serviceScene({"AdsInAppManager"}, setField("AdsInAppManager", "AdsInappManager", "appkey", "")));
  w.frames(60);
  unsetenv("WT_ADS_APP_KEY");
  EXPECT_TRUE(w.loggedPart("application key: given"));
  // Looking for a fragment of the key also catches a line that prints just a part of it.
  for (const auto& line : w.world->logLines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST(AdsInappManager, WithoutAnAdsLayerNothingHappensAndItSaysSoOnce) {
  ServiceWorld w({}, /*withAds=*/false);
  w.world->loadText(serviceScene({"AdsInAppManager"}));
  AdsInappManager* manager = w.world->component<AdsInappManager>("AdsInAppManager");
  w.frames(60);
  manager->showInterstitialAd();
  manager->hideBannerAd();
  EXPECT_FALSE(manager->isRewardedVideoAvailable());
  int notes = 0;
  for (const auto& line : w.world->logLines) notes += line.find("no ads layer") != std::string::npos;
  // The start-up and the three calls each run without an ads layer, yet they leave a single note
  // between them.
  EXPECT_EQ(notes, 1);
}

TEST(StoragePermissions, DesktopHasThemGrantedAndAsksNothing) {
  StoragePermissions& p = StoragePermissions::Instance();
  // Two calls have to give the same address, which makes it one shared instance.
  EXPECT_EQ(&p, &StoragePermissions::Instance());
  EXPECT_EQ(p.permissionNames[0], "android.permission.WRITE_EXTERNAL_STORAGE");
  EXPECT_EQ(p.permissionNames[1], "android.permission.READ_EXTERNAL_STORAGE");
  EXPECT_TRUE(p.CheckPermissions());
  ServiceWorld w;
  w.world->loadText(serviceScene({"AdsInAppManager"}));
  w.frames(2);
  EXPECT_FALSE(w.loggedPart("permissions"));
}

}  // namespace
}  // namespace wt
