#pragma once
// The loading screen every way into a level passes through: after a short pause it opens the
// level scene, which reads the story to play from the progress store. The level's model files
// are read and their pictures put on the GPU, the ground's detail picture painted, its shader
// programs built and its screen passes drawn once, meanwhile.
#include <future>
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

class LoadingManager : public Component {
 public:
  static void describe(Fields&) {}

  static constexpr float kPauseSeconds = 0.9f;

  void start() override;

 private:
  Sequence Play();
  Sequence WarmPrograms();
  Sequence PreparePictures(std::string scene);

  // Painted once per run; a level that opens before it is done waits for it there.
  std::future<void> groundDetail_;
};

}  // namespace wt
