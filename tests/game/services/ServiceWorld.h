#pragma once
// A test world with the service objects exactly as the start scene defines them (taken from
// Splash.json, so the tests exercise the shipped objects), the desktop ads provider, a trace
// to read back, a settable local clock and the network settings pointed at a test server.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/DesktopAds.h"
#include "engine/host/Trace.h"
#include "engine/net/LocalClock.h"
#include "engine/net/NetSettings.h"
#include "engine/net/PingProbe.h"
#include "support/TestWorld.h"

namespace wt::test {

class SetClock : public LocalClock {
 public:
  LocalDateTime now() const override { return time; }
  void advanceMinutes(int64_t minutes) { time = LocalDateTime::fromWallSeconds(time.wallSeconds() + minutes * 60); }
  LocalDateTime time{2024, 3, 7, 21, 5, 0};
};

// A probe that answers at once, or never.
class FixedProbe : public PingProbe {
 public:
  explicit FixedProbe(bool answers) : answers_(answers) {}
  bool done() const override { return answers_; }
  bool replied() const override { return answers_; }
  std::string failure() const override { return answers_ ? "" : "no reply"; }

 private:
  bool answers_;
};

// The objects of Splash.json with these names, each passed through `tweak` (by name).
inline std::string serviceScene(const std::vector<std::string>& names,
                                const std::function<void(nlohmann::json&)>& tweak = {}) {
  std::ifstream in(std::string(WT_CONTENT_DIR) + "/scenes/Splash.json");
  const nlohmann::json splash = nlohmann::json::parse(in);
  nlohmann::json scene = {{"objects", nlohmann::json::array()}};
  for (const auto& o : splash["objects"]) {
    if (!o.contains("name")) continue;
    for (const auto& n : names) {
      if (o["name"] == n) {
        nlohmann::json copy = o;
        if (tweak) tweak(copy);
        scene["objects"].push_back(copy);
      }
    }
  }
  return scene.dump();
}

// Sets a field of the first component of `type` on a scene object's JSON.
inline std::function<void(nlohmann::json&)> setField(std::string object, std::string type, std::string field,
                                                     nlohmann::json value) {
  return [=](nlohmann::json& o) {
    if (o["name"] != object) return;
    for (auto& c : o["components"]) {
      if (c["type"] == type) c[field] = value;
    }
  };
}

class ServiceWorld {
 public:
  explicit ServiceWorld(std::filesystem::path dataDir = {}, bool withAds = true)
      : world(std::make_unique<TestWorld>(dataDir)) {
    Runtime& rt = world->runtime;
    trace = std::make_unique<Trace>(rt, (world->temp.path() / "trace.jsonl").string());
    rt.provide<Trace>(trace.get());
    rt.provide<TraceSink>(trace.get());
    rt.provide<LocalClock>(&clock);
    net = NetSettings::build();
    net.probe = [this](const std::string&) { return std::make_unique<FixedProbe>(probeAnswers); };
    net.totalTimeoutSeconds = 2;
    rt.provide<NetSettings>(&net);
    if (withAds) {
      ads = std::make_unique<DesktopAds>(rt, DesktopAdsSettings{});
      rt.addSubsystem(ads.get());
      rt.provide<AdsMediation>(ads.get());
    }
  }
  ~ServiceWorld() {
    world.reset();  // the runtime goes first: the provider outlives it, as in a run
  }

  Runtime& runtime() { return world->runtime; }
  void frames(int n) { world->frames(n); }
  // Runs frames (real time passing too, for the network) until `done` or ~10 s.
  bool framesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      world->frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  bool logged(const std::string& line) const {
    for (const auto& l : world->logLines) {
      if (l == line) return true;
    }
    return false;
  }
  bool loggedPart(const std::string& part) const {
    for (const auto& l : world->logLines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<nlohmann::json> traced(const std::string& event) const {
    std::ifstream in(world->temp.path() / "trace.jsonl");
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == event) out.push_back(j);
    }
    return out;
  }
  std::vector<std::string> openedAddresses() const {
    std::vector<std::string> out;
    for (const auto& e : traced("url")) out.push_back(e["address"]);
    return out;
  }

  SetClock clock;
  NetSettings net;
  bool probeAnswers = true;
  std::unique_ptr<DesktopAds> ads;
  std::unique_ptr<Trace> trace;
  std::unique_ptr<TestWorld> world;
};

}  // namespace wt::test
