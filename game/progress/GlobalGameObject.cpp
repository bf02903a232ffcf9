#include "game/progress/GlobalGameObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Content.h"

namespace wt {

GlobalGameObject* GlobalGameObject::instance = nullptr;

namespace {

// The defaults live in a content file: the marker key, then every seeded key in order.
constexpr const char* kFirstRunFile = "progress/first_run.json";

void seedFirstRun(Runtime& runtime) {
  PrefsStore& prefs = runtime.prefs();
  auto doc = runtime.service<Content>()->json(kFirstRunFile);
  const auto& marker = doc->at("marker");
  if (prefs.hasKey(marker.at("key").get<std::string>())) return;
  prefs.setInt(marker.at("key").get<std::string>(), marker.at("value").get<int>());
  for (const auto& entry : doc->at("keys")) {
    const std::string key = entry.at(0).get<std::string>();
    const std::string type = entry.at(1).get<std::string>();
    if (type == "int") {
      prefs.setInt(key, entry.at(2).get<int>());
    } else if (type == "float") {
      prefs.setFloat(key, entry.at(2).get<float>());
    } else {
      prefs.setText(key, entry.at(2).get<std::string>());
    }
  }
  prefs.save();
}

}  // namespace

void GlobalGameObject::onCreate() { SingleInstance<GlobalGameObject>::claim(this); }

void GlobalGameObject::start() {
  seedFirstRun(runtime());
  runtime().markPersistent(&object());
}

void GlobalGameObject::onDestroy() { SingleInstance<GlobalGameObject>::release(this); }

}  // namespace wt
