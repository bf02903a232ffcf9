#pragma once
// The complete screen's account of the win: the stars earned, appearing one by one, the time,
// and "New record!" popping in with a fanfare when the win beat the story's best time.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Fields.h"

namespace wt {

class Text;

class WinSummary : public Component {
 public:
  static void describe(Fields& f);

  Ref<Text> Stars;
  Ref<Text> RunTime;
  Ref<SceneObject> NewRecord;  ///< Shown only for a new record.
  Ref<Text> NewRecordText;
  ClipRef RecordSound;         ///< Played on this object's audio source.

  static constexpr float kStarInterval = 0.3f;  // seconds between stars appearing
  static constexpr float kPopSeconds = 0.5f;    // the record banner's pop

  void start() override;
  void update() override;

 private:
  int earned_ = 0;
  bool record_ = false;
  float elapsed_ = 0.f;
  std::string starOn_, starOff_;
};

}  // namespace wt
