#pragma once
// What a layer (UI, world) hooks into when a run starts, without knowing the host that runs
// it: the runtime, the input, the script's command registry, the data folder and the run's exit hooks.
#include <filesystem>
#include <functional>
#include <vector>

namespace wt {

class Runtime;
class InputState;
class ScriptCommands;

struct LayerContext {
  Runtime* runtime = nullptr;
  InputState* input = nullptr;
  ScriptCommands* commands = nullptr;  // null without a script
  std::filesystem::path dataDir;       // the run's data folder; empty when it keeps nothing
  // Run newest first when the run ends, after every object is gone and while the runtime still
  // exists: a layer frees here what it made for the run (its subsystems).
  std::vector<std::function<void()>> atExit;
};

// A layer's start: adds its subsystems and script commands.
using LayerStart = std::function<void(LayerContext&)>;

}  // namespace wt
