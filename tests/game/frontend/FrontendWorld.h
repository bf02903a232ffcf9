#pragma once
// A headless run of the front end for tests: the real splash scene with its service objects,
// the UI system, a trace to read back, and an ads layer that always has an interstitial
// ready and counts what it is asked. Scripts are played with the same commands a player's
// input produces (`click`, `key back`, `wait`). The level scene is a stand-in, so these
// tests depend only on the screens.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/AdsMediation.h"
#include "engine/core/Viewport.h"
#include "engine/host/Trace.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace wt::test {

class CountingAds : public AdsMediation {
 public:
  explicit CountingAds(Runtime& runtime) : runtime_(runtime) {}
  void init(const std::string&) override {}
  void loadBanner(BannerSize, BannerEdge) override {}
  void displayBanner() override {}
  void hideBanner() override { ++bannerHides; }
  void loadInterstitial() override {}
  bool isInterstitialReady() const override { return true; }
  void showInterstitial() override;
  bool isRewardedVideoAvailable() const override { return false; }
  void showRewardedVideo() override {}
  void validateIntegration() override {}

  int interstitials() const { return static_cast<int>(duringFade.size()); }

  std::vector<bool> duringFade;  ///< Per interstitial shown: had a screen fade begun by then?
  int bannerHides = 0;

 private:
  Runtime& runtime_;
};

class FrontendWorld {
 public:
  // Worlds made with the same `dataDir` share a progress store, as two runs of the program do.
  explicit FrontendWorld(std::filesystem::path dataDir = {});
  ~FrontendWorld();

  // Loads the splash scene and runs its first frame: the service objects exist, the store
  // is seeded, the splash's pause has begun.
  void boot();
  // Boots, then opens `scene` at once (as --scene does).
  void bootInto(const std::string& scene);
  // Plays the script to its end, one frame of 1/60 s at a time; a failing command fails the test.
  void play(const std::string& script);
  void frames(int n) { world.frames(n); }

  const std::string& scene() const { return world.runtime.activeSceneName; }
  int pref(const std::string& key) const { return world.prefs.getInt(key); }
  bool shown(const std::string& path) const;  // active in the hierarchy
  SceneObject* object(const std::string& path) const;
  template <class T>
  T& component(const std::string& path) const;
  std::vector<nlohmann::json> traced(const std::string& event) const;
  // The button clicks heard since `since` (an index into world.sounds).
  int buttonSounds(size_t since = 0) const;

  TestWorld world;
  Viewport viewport{1280, 720};
  std::string tracePath;
  Trace trace;
  CountingAds ads{world.runtime};
  UiSystem ui;
};

template <class T>
T& FrontendWorld::component(const std::string& path) const {
  SceneObject* o = object(path);
  T* c = o ? o->get<T>() : nullptr;
  if (!c) throw std::runtime_error("no " + path + " with that component");
  return *c;
}

}  // namespace wt::test
