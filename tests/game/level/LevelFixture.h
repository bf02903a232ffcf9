#pragma once
// A headless level for the level's tests: the service objects of the start scene, then the
// level scene, with the UI system taking taps as a player's would and an ads provider that
// counts the interstitials asked for.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/ads/AdsMediation.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace wt {

class LevelManager;
class GameUIControl;
class TypewriterText;

namespace test {

// Always has an interstitial ready and counts how often one is shown.
class CountingAds : public AdsMediation {
 public:
  void init(const std::string&) override {}
  void loadBanner(BannerSize, BannerEdge) override {}
  void displayBanner() override {}
  void hideBanner() override {}
  void loadInterstitial() override {}
  bool isInterstitialReady() const override { return true; }
  void showInterstitial() override { ++interstitialsShown; }
  bool isRewardedVideoAvailable() const override { return false; }
  void showRewardedVideo() override {}
  void validateIntegration() override {}
  int interstitialsShown = 0;
};

// Hands taps to the input state inside the frame's input step, after its per-frame reset
// and before the UI system reads them, where the script's taps arrive too.
class PointerFeed : public Subsystem {
 public:
  explicit PointerFeed(InputState& input) : input_(input) {}
  void push(const PointerEvent& e) { queued_.push_back(e); }
  void input() override {
    for (const PointerEvent& e : queued_) input_.pushPointer(e);
    queued_.clear();
  }

 private:
  InputState& input_;
  std::vector<PointerEvent> queued_;
};

class LevelFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  LevelFixture();
  ~LevelFixture() override;

  // Stores the story index as the story selection does and opens the level.
  void openLevel(int story);
  // Clicks each story text's next button as soon as it may be pressed, until the last text is
  // out ("All tutorials are complete"); the level starts 1.9 s after that frame.
  void typeOutTutorial();
  // typeOutTutorial(), then the frames up to and including the one that starts the level.
  void startLevel(int story);

  // Taps the active button of that name at its centre and releases it next frame, as the
  // script's `click` does; false (nothing pressed) when it is hidden, covered or disabled.
  bool click(const std::string& name);
  // Scaled time of the frame the last click landed in (the release's frame).
  double clickTime() const { return clickTime_; }
  double now() { return world.runtime.time().scaledTime; }
  void frames(int n) { world.frames(n, kDt); }
  // Runs frames until `done` holds or `limit` frames have passed; the frames run.
  int framesUntil(const std::function<bool()>& done, int limit = 100000);

  // The scene a fade transition is heading for, or empty when none runs.
  std::string fadeTarget();
  bool logged(const std::string& line) const;
  size_t logCount(const std::string& line) const;

  LevelManager& level();
  GameUIControl& hud();
  SceneObject& object(const std::string& path);
  bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
  SceneObject& player();  // the character of the current story
  float timeScale() { return world.runtime.time().timeScale; }

  TestWorld world;
  PointerFeed pointer{world.input};
  std::unique_ptr<UiSystem> ui;
  CountingAds ads;

 private:
  double clickTime_ = -1;
};

}  // namespace test
}  // namespace wt
