/*
 * Plays one run of the game from options to exit code: it locks the data directory, opens the
 * logs, checks the script, sets up services and the start scene, then repeats frames until
 * something ends the loop. The services are locals of run(), handed out by pointer through the
 * runtime and HostContext, so the order of their declarations decides which outlives which.
 * Extensions receive that context after the platform has started and before the first scene loads.
 * Without a platform the same loop runs on fixed time steps with the silent audio device.
 */
#include "engine/host/Host.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioDevice.h"
#include "engine/core/LogFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/Viewport.h"
#include "engine/host/Script.h"
#include "engine/host/ScriptRunner.h"
#include "engine/host/SystemLocale.h"
#include "engine/host/Trace.h"
#include "engine/input/DefaultBindings.h"
#include "engine/input/InputState.h"
#include "engine/model/ModelAsset.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/QualityLevels.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Language.h"
#include "engine/ui/Sprite.h"

namespace wt {

Host::Host(HostOptions options, std::unique_ptr<HostPlatform> platform)
    : options_(std::move(options)), platform_(std::move(platform)) {}

Host::~Host() = default;

// Returns 2 for an unusable trace path, script or start position, 3 when the quality levels, scene
// list or a scene fail to load, 4 when the platform does not start and 5 when the data directory
// lock is not held. Otherwise it is the code of the quit request, or 0.
int Host::run(std::ostream& err) {
  Runtime runtime;
  runtime.developmentBuild = options_.dev;
  runtime.random().reseed(options_.seed);

  // The log: errors always reach stderr; everything reaches the trace and the log file.
  std::filesystem::path dataDir = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
  std::error_code ec;
  // An existing directory is no error, and passing ec keeps a failure from throwing.
  std::filesystem::create_directories(dataDir, ec);
  // Held until the run ends; taken before the log is touched, which belongs to the running game.
  DataDirLock dataLock(dataDir);
  if (!dataLock.held()) {
    err << "wildtrails: " << dataLock.problem() << "\n";
    return 5;
  }
  LogFile logFile(dataDir);
  const bool verbose = options_.verbose;
  runtime.log().addSink([verbose](LogLevel level, std::string_view text) {
    if (verbose || level != LogLevel::Info) Log::stderrSink()(level, text);
  });
  runtime.log().addSink([&logFile](LogLevel, std::string_view text) { logFile.writeLine(text); });
  if (!logFile.ok()) runtime.log().warning(logFile.problem());

  Trace trace(runtime, options_.tracePath);
  if (!options_.tracePath.empty() && !trace.ok()) {
    err << "wildtrails: cannot write the trace file " << options_.tracePath << "\n";
    return 2;
  }
  runtime.log().addSink([&trace](LogLevel, std::string_view text) { trace.event("log", {{"text", std::string(text)}}); });

  // The script is read and checked before anything runs.
  std::vector<ScriptCommand> commands;
  if (!options_.scriptPath.empty()) {
    std::ifstream in(options_.scriptPath);
    if (!in) {
      err << "wildtrails: cannot read the script " << options_.scriptPath << "\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScriptParseResult parsed = parseScript(text.str());
    if (!parsed.error.empty()) {
      err << "wildtrails: " << options_.scriptPath << ": " << parsed.error << "\n";
      return 2;
    }
    commands = std::move(parsed.commands);
  }

  PrefsStore prefs(dataDir / kPrefsFileName);
  prefs.onReport = [&runtime](const std::string& text) { runtime.log().warning(text); };
  // trace is declared before prefs and so outlives it, which keeps this reference valid for every
  // save.
  prefs.onSaved = [&trace] { trace.event("prefs-save"); };
  prefs.load();
  runtime.setPrefs(&prefs);

  Content content(options_.contentRoots.empty() ? Content::defaultRoots() : options_.contentRoots);
  runtime.provide<Content>(&content);
  // English until the game's settings choose; they start from the system's locale.
  Language language(content, runtime.log());
  language.setSystemLocale(systemLocale());
  runtime.provide<Language>(&language);

  std::unique_ptr<QualityLevels> quality;
  std::unique_ptr<SceneManager> scenes;
  try {
    quality = std::make_unique<QualityLevels>(QualityLevels::fromJson(*content.json("quality.json")));
    scenes = std::make_unique<SceneManager>(runtime, content);
  } catch (const std::exception& e) {
    err << "wildtrails: " << e.what() << "\n";
    return 3;
  }
  runtime.provide<QualityLevels>(quality.get());

  // The start scene: a list position or a name.
  std::string start = options_.startScene;
  // With no scene asked for, the first in the list is used; an empty list leaves the name empty.
  if (start.empty()) start = scenes->list().empty() ? "" : scenes->list().front();
  bool badStartPosition = false;
  // Only a text made up of digits counts as a position: "2" picks the third scene, "level2" stays
  // a name. A position outside the list keeps its digits for the error message further down.
  if (!start.empty() && std::all_of(start.begin(), start.end(), ::isdigit)) {
    const int index = std::stoi(start);
    badStartPosition = index < 0 || index >= static_cast<int>(scenes->list().size());
    if (!badStartPosition) start = scenes->list()[index];
  }

  InputState input;
  if (std::string problem; !loadDefaultBindings(input.bindings(), content, problem)) runtime.log().error(problem);
  runtime.addSubsystem(&input);
  runtime.provide<InputState>(&input);
  std::unique_ptr<ScriptRunner> script;
  if (!options_.scriptPath.empty()) {
    script = std::make_unique<ScriptRunner>(runtime, trace, input, std::move(commands));
    runtime.addSubsystem(script.get());
  }

  Viewport viewport{options_.width, options_.height};
  runtime.provide<Viewport>(&viewport);

  // Holds pointers to locals of run(), so nothing may keep them after it returns. script and
  // commands are the same object, null when no script was given.
  HostContext context;
  context.options = &options_;
  context.runtime = &runtime;
  context.content = &content;
  context.scenes = scenes.get();
  context.trace = &trace;
  context.script = script.get();
  context.commands = script.get();
  context.input = &input;
  context.quality = quality.get();
  context.prefs = &prefs;
  context.viewport = &viewport;
  context.dataDir = dataDir;
  // On every way out: the objects go first, then what the layers made for the run.
  struct ExitHooks {
    Runtime& runtime;
    HostContext& context;
    ~ExitHooks() {
      runtime.shutdown();
      // Last registered runs first, so a hook can still rely on what earlier ones clean up.
      for (auto it = context.atExit.rbegin(); it != context.atExit.rend(); ++it) (*it)();
    }
  } exitHooks{runtime, context};
  runtime.provide<Trace>(&trace);
  runtime.provide<TraceSink>(&trace);

  bool readingAhead = false;
  // Does its work once: the platform may call it during start(), and the call after that then does
  // nothing.
  context.readAhead = [&] {
    if (readingAhead || start.empty() || badStartPosition) return;
    readingAhead = true;
    const std::string file = SceneManager::fileOf(start);
    preloadModelsOf(content, file);
    preloadSpritesOf(content, file);
  };
  if (platform_) {
    std::string why;
    if (!platform_->start(context, why)) {
      err << "wildtrails: " << why << "\n";
      return 4;
    }
  }
  context.readAhead();
  for (auto& ext : extensions_) ext(context);

  // Runs on unscaled time, so its clock goes on while the time scale is 0.
  SilentAudioDevice silent([&runtime] { return runtime.time().unscaledTime; });
  AudioDevice* audio = platform_ && platform_->audio() ? platform_->audio() : &silent;
  audio->onPlay = [&trace](const std::string& source, const std::string& clip) {
    trace.event("sound", {{"source", source}, {"clip", clip}});
  };
  runtime.provide<AudioDevice>(audio);

  int failedLoad = 0;
  scenes->onLoaded = [&trace](const std::string& name, int index) {
    trace.event("scene", {{"name", name}, {"index", index}});
  };
  scenes->onLoadFailed = [&](const std::string& error) {
    trace.event("scene-error", {{"reason", error}});
    failedLoad = 3;
    runtime.requestQuit(3);
  };

  if (badStartPosition) {
    err << "wildtrails: the scene list has no position " << start << "\n";
    return 2;
  }
  if (!scenes->loadNow(start)) {
    err << "wildtrails: " << scenes->lastError() << "\n";
    // Done here because the audio device above is declared after exitHooks and would be gone
    // before its destructor runs.
    runtime.shutdown();
    return 3;
  }

  // The frame loop.
  int code = 0;
  while (true) {
    if (platform_ && !platform_->pumpEvents()) break;
    // Without a platform, each frame lasts exactly options_.dt, whatever the real time taken.
    const float dt = platform_ ? platform_->frameSeconds(options_.dt) : options_.dt;
    runtime.frame(dt);
    if (platform_) platform_->endFrame();
    if (runtime.time().frameCount == 1 && options_.afterFirstFrame) options_.afterFirstFrame(runtime);
    // Checked before the limits below, so a quit request in the last allowed frame still sets the
    // exit code.
    if (runtime.quitRequested()) {
      code = runtime.exitCode();
      break;
    }
    if (script && script->finished() && !script->failed()) break;
    if (options_.frames && runtime.time().frameCount >= options_.frames) break;
    // The slack absorbs rounding in the summed frame times: a total of 0.9999999999 still ends a
    // run of 1 second. Zero means no limit, as with frames.
    if (options_.seconds > 0 && runtime.time().unscaledTime >= options_.seconds - 1e-9) break;
  }
  // A failed scene load outranks any code the loop ended with.
  if (failedLoad) code = failedLoad;
  trace.event("quit", {{"code", code}});
  // Objects go while the services they may use in onDestroy still exist.
  runtime.shutdown();
  if (platform_) platform_->stop();
  // The silent device is destroyed before exitHooks runs, so the runtime must not keep a pointer
  // to it.
  runtime.provide<AudioDevice>(nullptr);
  return code;
}

}  // namespace wt
