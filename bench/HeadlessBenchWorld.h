#pragma once
// What the headless game benches run on: a runtime set up as the host sets it up without a
// window (content, a store of its own in a temporary folder, silent audio, input, navigation,
// physics, scenes), started by the splash scene as every run begins. A bench may give the
// content folders to search, made inside the world's temporary folder.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"
#include "engine/host/EngineComponents.h"
#include "engine/input/InputState.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/QualityLevels.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"

namespace wt::bench {

struct HeadlessBenchWorld {
  using ContentRoots = std::function<std::vector<std::filesystem::path>(const std::filesystem::path& dataDir)>;

  static constexpr float kFrame = 1.f / 60.f;

  std::filesystem::path dataDir;
  Runtime runtime;
  Content content;
  PrefsStore prefs{dataDir / kPrefsFileName};
  SilentAudioDevice audio{[this] { return runtime.time().unscaledTime; }};
  QualityLevels quality = QualityLevels::fromJson(*content.json("quality.json"));
  InputState input;
  std::unique_ptr<NavigationSystem> navigation;
  std::unique_ptr<PhysicsSystem> physics;
  std::unique_ptr<SceneManager> scenes;

  explicit HeadlessBenchWorld(const std::string& name, const ContentRoots& roots = {})
      : dataDir(std::filesystem::temp_directory_path() / ("wt_" + name + "_" + std::to_string(getpid()))),
        content(roots ? roots(dataDir) : Content::defaultRoots()) {
    static const bool registered = [] {
      registerEngineComponents();
      registerGameComponents();
      return true;
    }();
    (void)registered;
    std::filesystem::create_directories(dataDir);
    prefs.load();
    runtime.setPrefs(&prefs);
    runtime.provide<Content>(&content);
    runtime.provide<QualityLevels>(&quality);
    runtime.provide<AudioDevice>(&audio);
    runtime.addSubsystem(&input);
    runtime.provide<InputState>(&input);
    navigation = std::make_unique<NavigationSystem>(runtime);
    physics = std::make_unique<PhysicsSystem>(runtime);
    scenes = std::make_unique<SceneManager>(runtime, content);
    // The start scene seeds the store and makes the service objects, as every run begins.
    scenes->loadNow("Splash");
    runtime.frame(kFrame);
  }
  ~HeadlessBenchWorld() {
    runtime.shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  HeadlessBenchWorld(const HeadlessBenchWorld&) = delete;
  HeadlessBenchWorld& operator=(const HeadlessBenchWorld&) = delete;
};

}  // namespace wt::bench
