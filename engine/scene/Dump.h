#pragma once
// The automation dump: the loaded scene and the persistent objects as JSON, with each
// component's described fields and extra state — the one way to look inside a run.
#include <nlohmann/json.hpp>

namespace wt {

class Runtime;

nlohmann::json dumpWorld(const Runtime& runtime);

}  // namespace wt
