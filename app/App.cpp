#include "app/App.h"

#include <algorithm>
#include <memory>

#include "app/CommandLine.h"
#include "app/PrefsCommand.h"
#include "engine/ads/AdsExtension.h"
#include "engine/core/Runtime.h"
#include "engine/host/EngineComponents.h"
#include "engine/host/Host.h"
#include "engine/host/OffscreenPlatform.h"
#include "engine/host/WindowedPlatform.h"
#include "engine/net/NetExtension.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiExtension.h"
#include "engine/world/WorldLayer.h"
#include "game/GameComponents.h"

namespace wt {

namespace {

constexpr int kLevelScene = 4;

// --scene and --story start like a normal run (the splash scene's first frame creates the
// service objects and seeds the store), then open their scene instead of waiting.
void openRequestedScene(const CommandLine& cl, Runtime& runtime) {
  if (cl.story) {
    runtime.prefs().setInt("StorySelected", cl.story - 1);
    runtime.prefs().save();
    loadScene(runtime, kLevelScene);
  } else if (!cl.host.startScene.empty()) {
    const std::string& s = cl.host.startScene;
    if (std::all_of(s.begin(), s.end(), ::isdigit)) {
      loadScene(runtime, std::stoi(s));
    } else {
      loadScene(runtime, s);
    }
  }
}

}  // namespace

int runApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args[0] == "prefs") {
    return runPrefsCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  }
  CommandLine cl;
  if (std::string problem = parseCommandLine(args, cl); !problem.empty()) {
    err << "wildtrails: " << problem << "\n";
    return 2;
  }
  if (cl.help) {
    out << usageText();
    return 0;
  }
  if (cl.version) {
    out << "wildtrails " << WT_VERSION << "\n";
    return 0;
  }
  registerEngineComponents();
  registerGameComponents();

  HostOptions options = cl.host;
  if (!cl.extraContent.empty()) {
    options.contentRoots = Content::defaultRoots();
    options.contentRoots.insert(options.contentRoots.begin(), cl.extraContent);
  }
  options.startScene.clear();  // the splash scene always comes first
  if (cl.story || !cl.host.startScene.empty()) {
    options.afterFirstFrame = [cl](Runtime& runtime) { openRequestedScene(cl, runtime); };
  }
  std::unique_ptr<HostPlatform> platform;
  if (options.mode == HostOptions::Mode::Windowed) platform = std::make_unique<WindowedPlatform>();
  if (options.mode == HostOptions::Mode::Offscreen) platform = std::make_unique<OffscreenPlatform>();
  Host host(std::move(options), std::move(platform));
  host.addExtension(worldExtension());
  host.addExtension(uiExtension());
  host.addExtension(netExtension());
  host.addExtension(desktopAdsExtension(!cl.noAds));
  return host.run(err);
}

}  // namespace wt
