#pragma once
// Scene changes behind a fade: a full-screen overlay fades to a colour, the named scene
// loads once it is fully covered, and the overlay fades away again. Runs on unscaled time,
// so it works from a paused game. Until the new scene is loaded, further requests are ignored
// (logged once per transition): a failure that repeats every frame starts one fade. A
// request while the new scene fades in starts the next transition from the current shade.
//
// The overlay lives on a persistent object made on first use (or placed in the first scene),
// above every other canvas. It stops presses while it covers the screen; while it fades away
// the new scene takes them.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"

namespace wt {

class Runtime;
class UiImage;

// Fades to `colour` at `speed` (alpha per second: 1 takes one second each way) and loads
// `sceneName` in between. A speed of 0 or less covers at once.
void fadeToScene(Runtime& runtime, const std::string& sceneName, glm::vec4 colour, float speed);

class FadeTransition : public Component {
 public:
  static void describe(Fields&) {}

  enum class Phase { Idle, Covering, Loading, Revealing };

  // The transition of this runtime, made (persistent) on first use.
  static FadeTransition& obtain(Runtime& runtime);

  // False, logged once per transition, when one is already running.
  bool request(const std::string& sceneName, glm::vec4 colour, float speed);

  Phase phase() const { return phase_; }
  bool running() const { return phase_ != Phase::Idle; }
  float coverage() const { return coverage_; }  ///< 0 clear .. 1 fully covered.
  const std::string& target() const { return target_; }

  void onCreate() override;
  void update() override;
  void onDestroy() override;
  void dumpState(nlohmann::json& out) const override;

  static constexpr const char* kObjectName = "FadeTransition";
  static constexpr int kSortOrder = 1000000;  ///< Above every canvas a scene would use.

 private:
  void show();

  Phase phase_ = Phase::Idle;
  std::string target_;
  glm::vec4 colour_{0.f, 0.f, 0.f, 1.f};
  float speed_ = 1.f;
  double elapsed_ = 0.0;
  float coverage_ = 0.f;
  bool ignoredLogged_ = false;
  Ref<UiImage> overlay_;
};

}  // namespace wt
