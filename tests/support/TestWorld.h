#pragma once
// A headless game world for tests: the runtime with this build's content, a scene manager,
// a progress store in a temporary folder, the silent audio device and the quality levels,
// with every engine and game component registered. Scenes can come from the content folder
// or from JSON text written by the test. The system locale is not read: a world speaks English
// on any machine unless the test stores another language.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/QualityLevels.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Language.h"
#include "support/TempDir.h"

namespace wt::test {

class TestWorld {
 public:
  // `dataDir` lets two worlds share a progress store, as two runs of the program do.
  explicit TestWorld(std::filesystem::path dataDir = {});
  ~TestWorld();

  void frames(int n, float dt = 1.f / 60.f);
  // Loads a scene of the content folder now; fails the test if it does not load.
  void load(const std::string& name);
  // Writes `json` as a scene file of its own and loads it now.
  void loadText(const std::string& json);
  SceneObject* find(const std::string& name) { return runtime.find(name); }
  template <class T>
  T* component(const std::string& objectName) {
    SceneObject* o = runtime.find(objectName);
    return o ? o->get<T>() : nullptr;
  }

  TempDir temp;
  std::filesystem::path dataDir;
  Runtime runtime;
  Content content;
  PrefsStore prefs;
  SilentAudioDevice audio;
  std::unique_ptr<QualityLevels> quality;
  std::unique_ptr<SceneManager> scenes;
  InputState input;
  Language language{content, runtime.log()};

  std::vector<std::string> logLines;
  struct Sound {
    std::string source, clip;
    uint64_t frame;
  };
  std::vector<Sound> sounds;
  int saves = 0;

 private:
  int textScenes_ = 0;
};

}  // namespace wt::test
