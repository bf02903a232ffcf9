#include "engine/ui/FadeTransition.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TraceSink.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace wt {

namespace {
constexpr double kTolerance = 1e-6;  // so that 60 steps of 1/60 s make one second
}

void fadeToScene(Runtime& runtime, const std::string& sceneName, glm::vec4 colour, float speed) {
  FadeTransition::obtain(runtime).request(sceneName, colour, speed);
}

FadeTransition& FadeTransition::obtain(Runtime& runtime) {
  if (FadeTransition* existing = runtime.service<FadeTransition>(); existing && existing->alive()) return *existing;
  return *runtime.createObject(kObjectName)->add<FadeTransition>();
}

void FadeTransition::onCreate() {
  if (FadeTransition* other = runtime().service<FadeTransition>(); other && other != this && other->alive()) {
    log().warning("a second FadeTransition on \"" + object().path() + "\" is not used");
    return;
  }
  runtime().provide<FadeTransition>(this);
  runtime().markPersistent(&object());
  // Its own canvas above every other, with the overlay that is shown only while it runs.
  if (!object().get<Canvas>()) object().add<Canvas>();
  object().get<Canvas>()->sortOrder = kSortOrder;
  if (!object().get<UiRect>()) object().add<UiRect>();
  object().get<UiRect>()->fillParent();
  SceneObject* overlay = runtime().createObject("FadeOverlay", &object());
  overlay->add<UiRect>()->fillParent();
  overlay_ = overlay->add<UiImage>();
  overlay->setActive(false);
}

void FadeTransition::onDestroy() {
  if (runtime().service<FadeTransition>() == this) runtime().provide<FadeTransition>(nullptr);
}

bool FadeTransition::request(const std::string& sceneName, glm::vec4 colour, float speed) {
  // While the screen is going dark the scene change is already decided: repeats are ignored.
  // Once the new scene is in and fading in, a request covers again from where the fade is,
  // so a tap on a screen that has just appeared still leads somewhere.
  if (phase_ == Phase::Covering || phase_ == Phase::Loading) {
    if (!ignoredLogged_) {
      ignoredLogged_ = true;
      log().info("fade to \"" + sceneName + "\" ignored: a transition to \"" + target_ + "\" is running");
    }
    return false;
  }
  const float from = phase_ == Phase::Revealing ? coverage_ : 0.f;
  phase_ = Phase::Covering;
  target_ = sceneName;
  colour_ = colour;
  speed_ = speed;
  elapsed_ = speed > 0.f ? from / speed : 0.0;
  coverage_ = speed > 0.f ? from : 1.f;
  ignoredLogged_ = false;
  if (TraceSink* t = runtime().service<TraceSink>()) t->event("fade", {{"to", sceneName}});
  show();
  return true;
}

void FadeTransition::update() {
  const float dt = time().unscaledDeltaTime;
  switch (phase_) {
    case Phase::Idle:
      return;
    case Phase::Covering:
      elapsed_ += dt;
      if (speed_ > 0.f) coverage_ = static_cast<float>(std::min(1.0, elapsed_ * speed_));
      if (speed_ <= 0.f || elapsed_ * speed_ >= 1.0 - kTolerance) {
        coverage_ = 1.f;
        phase_ = Phase::Loading;
        loadScene(runtime(), target_);  // at the end of this frame
      }
      break;
    case Phase::Loading:
      // The first frame of the new scene stays covered; it fades in from the next.
      phase_ = Phase::Revealing;
      elapsed_ = 0.0;
      break;
    case Phase::Revealing:
      elapsed_ += dt;
      if (speed_ <= 0.f || elapsed_ * speed_ >= 1.0 - kTolerance) {
        coverage_ = 0.f;
        phase_ = Phase::Idle;
      } else {
        coverage_ = static_cast<float>(1.0 - elapsed_ * speed_);
      }
      break;
  }
  show();
}

void FadeTransition::show() {
  UiImage* image = overlay_.get();
  if (!image) return;
  image->color = glm::vec4(glm::vec3(colour_), colour_.a * coverage_);
  image->raycastTarget = phase_ == Phase::Covering || phase_ == Phase::Loading;
  image->object().setActive(phase_ != Phase::Idle);
}

void FadeTransition::dumpState(nlohmann::json& out) const {
  static const char* const kPhases[] = {"idle", "covering", "loading", "revealing"};
  out["phase"] = kPhases[static_cast<int>(phase_)];
  out["to"] = target_;
  out["coverage"] = coverage_;
}

}  // namespace wt
