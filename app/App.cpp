#include "app/App.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
#include "engine/net/NetSettings.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiExtension.h"
#include "engine/world/WorldLayer.h"
#include "game/GameComponents.h"

namespace wt {

namespace {

constexpr int kLevelScene = 4;
constexpr size_t kLongestListPosition = 9;  // digits; more cannot be a position in any list

// Why the requested scene could not be opened; set after the first frame, read after the run.
struct SceneProblem {
  std::string text;
};

// --scene and --story start like a normal run (the splash scene's first frame creates the
// service objects and seeds the store), then open their scene instead of waiting. A list
// position that is not in the list ends the run as a bad flag would.
void openRequestedScene(const CommandLine& cl, Runtime& runtime, SceneProblem& problem) {
  if (cl.story) {
    runtime.prefs().setInt("StorySelected", cl.story - 1);
    runtime.prefs().save();
    loadScene(runtime, kLevelScene);
  } else if (!cl.host.startScene.empty()) {
    const std::string& s = cl.host.startScene;
    if (std::all_of(s.begin(), s.end(), ::isdigit)) {
      const size_t count = scenes(runtime).list().size();
      const size_t position = s.size() > kLongestListPosition ? count : std::stoul(s);
      if (position >= count) {
        problem.text = "--scene: the scene list has no position " + s + " (it has 0-" + std::to_string(count - 1) + ")";
        runtime.requestQuit(2);
        return;
      }
      loadScene(runtime, static_cast<int>(position));
    } else {
      loadScene(runtime, s);
    }
  }
}

// An installed game (`cmake --install`) keeps its content in <prefix>/share/wildtrails next
// to <prefix>/bin; a game run from its build folder uses the folders of that build.
std::vector<std::filesystem::path> installedContentRoots() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path share = exe.parent_path().parent_path() / "share" / "wildtrails";
  if (!fs::is_directory(share / "content", ec)) return {};
  return {share / "content", share / "generated"};
}

// The network settings with the player's replacements: a flag, else its environment variable.
bool netSettingsFor(const CommandLine& cl, NetSettings& settings, std::string& problem) {
  struct Override {
    const std::optional<std::string>& flag;
    const char* flagName;
    const char* variable;
    bool (*apply)(NetSettings&, const std::string&, std::string&);
  };
  const Override overrides[] = {
      {cl.contentServer, "--content-server", "WT_CONTENT_SERVER", setContentBaseUrl},
      {cl.probeAddress, "--probe-address", "WT_PROBE_ADDRESS", setProbeAddress},
  };
  for (const Override& o : overrides) {
    const char* fromEnvironment = std::getenv(o.variable);
    if (!o.flag && !(fromEnvironment && *fromEnvironment)) continue;
    const std::string value = o.flag ? *o.flag : std::string(fromEnvironment);
    std::string why;
    if (!o.apply(settings, value, why)) {
      problem = std::string(o.flag ? o.flagName : o.variable) + ": " + why;
      return false;
    }
  }
  return true;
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
  NetSettings net = NetSettings::build();
  if (std::string problem; !netSettingsFor(cl, net, problem)) {
    err << "wildtrails: " << problem << "\n";
    return 2;
  }
  if (std::error_code ec; !cl.host.scriptPath.empty() && std::filesystem::is_directory(cl.host.scriptPath, ec)) {
    err << "wildtrails: cannot read the script " << cl.host.scriptPath << ": it is a folder\n";
    return 2;
  }
  registerEngineComponents();
  registerGameComponents();

  HostOptions options = cl.host;
  options.contentRoots = installedContentRoots();
  if (!cl.extraContent.empty()) {
    if (options.contentRoots.empty()) options.contentRoots = Content::defaultRoots();
    options.contentRoots.insert(options.contentRoots.begin(), cl.extraContent);
  }
  options.startScene.clear();  // the splash scene always comes first
  auto sceneProblem = std::make_shared<SceneProblem>();
  if (cl.story || !cl.host.startScene.empty()) {
    options.afterFirstFrame = [cl, sceneProblem](Runtime& runtime) { openRequestedScene(cl, runtime, *sceneProblem); };
  }
  std::unique_ptr<HostPlatform> platform;
  if (options.mode == HostOptions::Mode::Windowed) platform = std::make_unique<WindowedPlatform>();
  if (options.mode == HostOptions::Mode::Offscreen) platform = std::make_unique<OffscreenPlatform>();
  Host host(std::move(options), std::move(platform));
  host.addExtension(worldExtension());
  host.addExtension(uiExtension());
  host.addExtension(netExtension(net));
  host.addExtension(desktopAdsExtension(!cl.noAds));
  const int code = host.run(err);
  if (!sceneProblem->text.empty()) {
    err << "wildtrails: " << sceneProblem->text << "\n";
    return 2;
  }
  return code;
}

}  // namespace wt
