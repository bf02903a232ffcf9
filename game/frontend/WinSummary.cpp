/*
 * Turns the last win of the selected story into a short timed show. start() reads the win once,
 * fills the texts and keeps what update() needs; update() then derives the star row and the
 * banner's scale from the time elapsed. Without a win earned_ stays 0, which keeps update() idle.
 */
#include "game/frontend/WinSummary.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Content.h"
#include "engine/ui/Language.h"
#include "engine/ui/Text.h"
#include "game/frontend/RecordTexts.h"
#include "game/progress/StoryRecords.h"

namespace wt {

void WinSummary::describe(Fields& f) {
  f.field("Stars", &WinSummary::Stars)
      .field("RunTime", &WinSummary::RunTime)
      .field("NewRecord", &WinSummary::NewRecord)
      .field("NewRecordText", &WinSummary::NewRecordText)
      .field("RecordSound", &WinSummary::RecordSound);
}

void WinSummary::start() {
  const auto win = lastStoryWin(prefs(), prefs().getInt("StorySelected"));
  // Reached without a win of this story (a test, a hand-edited store): nothing to tell.
  Stars->object().setActive(win.has_value());
  RunTime->object().setActive(win.has_value());
  NewRecord->setActive(false);
  if (!win) return;

  const RecordTexts texts(*runtime().service<Content>(), runtime().service<Language>());
  starOn_ = texts.text("starOn");
  starOff_ = texts.text("starOff");
  // At least 1, so a win is never mistaken for the idle 0 that update() tests.
  earned_ = std::clamp(win->stars, 1, 3);
  record_ = win->newRecord;
  RunTime->text = texts.runTime(win->seconds);
  Stars->text = texts.stars(0);
  NewRecordText->text = texts.text("newRecord");
}

void WinSummary::update() {
  if (earned_ == 0) return;
  const float before = elapsed_;
  // Unscaled, so the show also runs at a time scale of 0.
  elapsed_ += time().unscaledDeltaTime;

  // At 0.7 s the division truncates to 2, so two stars are lit if that many were earned.
  const int shown = std::min(earned_, static_cast<int>(elapsed_ / kStarInterval));
  std::string row;
  for (int i = 0; i < 3; ++i) row += i < shown ? starOn_ : starOff_;
  if (Stars->text != row) Stars->text = row;

  if (!record_) return;
  // The banner comes once the stars are out.
  const float popAt = kStarInterval * static_cast<float>(earned_ + 1);
  // True only on the frame that crosses popAt, however long that frame is, so the fanfare plays
  // once. With 3 stars popAt is 1.2 s, one interval after the last star.
  if (before < popAt && elapsed_ >= popAt) {
    NewRecord->setActive(true);
    if (AudioSource* source = object().get<AudioSource>()) {
      source->setClip(RecordSound);
      source->play();
    }
  }
  const float t = (elapsed_ - popAt) / kPopSeconds;
  if (t < 0.f) return;
  // Grows from nothing, overshoots by a tenth and settles at full size.
  const float u = std::min(t, 1.f) - 1.f;
  // At u = -1 the sum is 0 and the floor of 0.05 holds; at u = 0 it is exactly 1.
  const float scale = std::max(0.05f, 1.f + 2.70158f * u * u * u + 1.70158f * u * u);
  NewRecord->setLocalScale(glm::vec3(scale, scale, 1.f));
}

}  // namespace wt
