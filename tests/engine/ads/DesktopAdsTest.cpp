/*
 * Drives the ad provider through a real runtime, one sixtieth of a second per frame, and checks
 * what a caller would see. The fixture turns the provider's events into names in one list, in
 * order of arrival, and log lines into another, while the trace is read back from its file. Tests
 * call init, then load or show, and run frames before comparing, because events arrive in later
 * frames although an interstitial's showing state changes at once. Tests that need other settings
 * build their own runtime and provider.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/ads/DesktopAds.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/host/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "support/TempDir.h"

namespace wt {
namespace {

// An empty component that gives the subscriptions an owner, since handlers last only as long as
// the component they were subscribed with.
class Listener : public Component {};

class DesktopAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopAdsSettings settings;
    trace = std::make_unique<Trace>(runtime, (temp / "trace.jsonl").string());
    runtime.provide<Trace>(trace.get());
    runtime.log().addSink([this](LogLevel, std::string_view t) { log.emplace_back(t); });
    ads = std::make_unique<DesktopAds>(runtime, settings);
    runtime.addSubsystem(ads.get());
    owner = runtime.createObject("Owner")->add<Listener>();
    // The name is captured by value, because the handler runs long after this call's parameter is
    // gone.
    auto note = [this](std::string what) { return [this, what] { events.push_back(what); }; };
    // Failure events carry an AdError; it is dropped here so that they land in the same list of
    // names.
    auto noteError = [this](std::string what) { return [this, what](const AdError&) { events.push_back(what); }; };
    ads->interstitialEvents.ready.subscribe(owner, note("ready"));
    ads->interstitialEvents.loadFailed.subscribe(owner, noteError("load-failed"));
    ads->interstitialEvents.opened.subscribe(owner, note("opened"));
    ads->interstitialEvents.showSucceeded.subscribe(owner, note("show-succeeded"));
    ads->interstitialEvents.showFailed.subscribe(owner, noteError("show-failed"));
    ads->interstitialEvents.clicked.subscribe(owner, note("clicked"));
    ads->interstitialEvents.closed.subscribe(owner, note("closed"));
    ads->bannerEvents.loaded.subscribe(owner, note("banner-loaded"));
    ads->bannerEvents.loadFailed.subscribe(owner, noteError("banner-load-failed"));
  }

  // Adding 0.5 rounds to the nearest frame, so a product just under a whole number doesn't lose
  // one: 1.45 s gives 87 frames, 0.1 s gives 6.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) runtime.frame(1.f / 60.f);
  }

  // Reads the file while the trace is still open, so it sees only lines already written out. Pairs
  // are kind and action, in file order.
  std::vector<std::pair<std::string, std::string>> tracedAds() {
    std::ifstream in(temp / "trace.jsonl");
    std::vector<std::pair<std::string, std::string>> out;
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == "ad") out.emplace_back(j["kind"], j["action"]);
    }
    return out;
  }

  // Members are destroyed in reverse order, so the directory goes last, after the trace that
  // writes into it.
  test::TempDir temp;
  std::unique_ptr<DesktopAds> ads;  // outlives the runtime, as in a real run
  // Declared before the runtime for the same reason as the ads: the runtime holds a raw pointer to
  // it.
  std::unique_ptr<Trace> trace;
  Runtime runtime;
  // Belongs to the runtime's object and dangles once that object is destroyed.
  Listener* owner = nullptr;
  std::vector<std::string> events;
  std::vector<std::string> log;
};

TEST_F(DesktopAdsTest, InterstitialIsReadyAfterARealisticDelay) {
  ads->init("key");
  ads->loadInterstitial();
  seconds(1.45);
  EXPECT_FALSE(ads->isInterstitialReady());
  EXPECT_TRUE(events.empty());
  // 87 and 96 frames make 183, so the load must finish between 1.45 s and 3.05 s.
  seconds(1.6);
  EXPECT_TRUE(ads->isInterstitialReady());
  EXPECT_EQ(events, std::vector<std::string>{"ready"});
}

TEST_F(DesktopAdsTest, ShowOpenCloseFollowInLaterFramesAndAreTraced) {
  ads->init("key");
  ads->showInterstitial();  // nothing loaded yet
  EXPECT_TRUE(events.empty()) << "events wait for the next input step";
  seconds(0.1);
  EXPECT_EQ(events, std::vector<std::string>{"show-failed"});
  EXPECT_FALSE(ads->interstitialShowing());

  ads->loadInterstitial();
  seconds(3.1);
  events.clear();
  ads->showInterstitial();
  EXPECT_TRUE(ads->interstitialShowing());
  EXPECT_FALSE(ads->isInterstitialReady());
  // Looked up while the ad is up and kept, because a hidden object can't be found by name after
  // the close.
  SceneObject* close = runtime.find("AdCloseButton");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(close->activeInHierarchy());
  seconds(0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "show-succeeded"}));

  runtime.find("AdInterstitialButton")->get<Button>()->click();
  close->get<Button>()->click();
  EXPECT_FALSE(ads->interstitialShowing());
  EXPECT_FALSE(close->activeInHierarchy());
  seconds(0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "show-succeeded", "clicked", "closed"}));

  const auto traced = tracedAds();
  // Looks for each action anywhere in the trace; their order is not checked.
  for (const char* action : {"load", "loaded", "show", "open", "click", "close"}) {
    EXPECT_NE(std::find(traced.begin(), traced.end(), std::make_pair(std::string("interstitial"), std::string(action))),
              traced.end())
        << action;
  }
}

TEST_F(DesktopAdsTest, BannerShowsAtItsEdgeOnceLoadedAndHidesWithoutReloading) {
  ads->init("key");
  ads->loadBanner(BannerSize::Standard, BannerEdge::Top);
  EXPECT_FALSE(ads->bannerShowing());
  seconds(3.1);
  EXPECT_EQ(events, std::vector<std::string>{"banner-loaded"});
  EXPECT_TRUE(ads->bannerShowing());
  SceneObject* banner = runtime.find("AdBanner");
  ASSERT_NE(banner, nullptr);
  // An anchor of 0 is the top edge and 1 the bottom.
  EXPECT_EQ(banner->get<UiRect>()->anchorMin.y, 0.f);

  ads->hideBanner();
  EXPECT_FALSE(ads->bannerShowing());
  EXPECT_EQ(runtime.find("AdBanner"), nullptr);  // hidden objects are not found
  ads->displayBanner();
  EXPECT_TRUE(ads->bannerShowing());
  EXPECT_EQ(events, std::vector<std::string>{"banner-loaded"}) << "shown again without a reload";

  ads->loadBanner(BannerSize::Standard, BannerEdge::Bottom);
  seconds(3.1);
  EXPECT_EQ(runtime.find("AdBanner")->get<UiRect>()->anchorMin.y, 1.f);
}

TEST(DesktopAds, NoFillLoadsNothing) {
  DesktopAdsSettings off;
  off.fill = false;
  // Declared before the runtime so that it is destroyed after it, but constructed later because it
  // needs the runtime.
  std::unique_ptr<DesktopAds> provider;
  Runtime runtime;
  provider = std::make_unique<DesktopAds>(runtime, off);
  runtime.addSubsystem(provider.get());
  auto* owner = runtime.createObject("Owner")->add<Listener>();
  std::vector<std::string> seen;
  provider->interstitialEvents.loadFailed.subscribe(owner, [&](const AdError& e) { seen.push_back(e.description); });
  provider->bannerEvents.loadFailed.subscribe(owner, [&](const AdError& e) { seen.push_back(e.description); });
  provider->init("key");
  provider->loadBanner(BannerSize::Standard, BannerEdge::Bottom);
  provider->loadInterstitial();
  // 300 frames are 5 s, well past the longest delay the other tests allow for a load.
  for (int i = 0; i < 300; ++i) runtime.frame(1.f / 60.f);
  EXPECT_EQ(seen, (std::vector<std::string>{"no fill", "no fill"}));
  EXPECT_FALSE(provider->isInterstitialReady());
  EXPECT_FALSE(provider->bannerShowing());
  EXPECT_EQ(runtime.find("HouseAds"), nullptr);
}

TEST_F(DesktopAdsTest, HandlersOfDestroyedComponentsAreDropped) {
  ads->init("key");
  runtime.destroyNow(&owner->object());
  ads->loadInterstitial();
  seconds(3.1);
  // The load did finish, so the empty list below means the handlers were dropped, not that nothing
  // happened.
  EXPECT_TRUE(ads->isInterstitialReady());
  EXPECT_TRUE(events.empty());
}

TEST_F(DesktopAdsTest, IntegrationReportNeverShowsTheKey) {
  ads->init("s3cr3t-app-key");
  ads->validateIntegration();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("Ads integration"), std::string::npos);
  // Searching for the key's first part also catches a shortened key.
  for (const auto& line : log) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
  std::ifstream in(temp / "trace.jsonl");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all.find("s3cr3t"), std::string::npos);
}

TEST_F(DesktopAdsTest, LoadDelaysFollowTheSeed) {
  auto readyFrame = [](uint64_t seed) {
    Runtime rt;
    DesktopAdsSettings s;
    s.seed = seed;
    DesktopAds provider(rt, s);
    rt.addSubsystem(&provider);
    provider.init("key");
    provider.loadInterstitial();
    while (!provider.isInterstitialReady()) rt.frame(1.f / 60.f);
    const uint64_t frame = rt.time().frameCount;
    // The provider is declared after the runtime and so dies first; shutting down here ends the
    // runtime's work while the provider still exists.
    rt.shutdown();
    return frame;
  };
  EXPECT_EQ(readyFrame(7), readyFrame(7));
  std::set<uint64_t> frames;
  for (uint64_t seed = 1; seed <= 6; ++seed) frames.insert(readyFrame(seed));
  // Two seeds may become ready in the same frame, so six seeds need to give only two different
  // frames.
  EXPECT_GT(frames.size(), 1u);
}

}  // namespace
}  // namespace wt
