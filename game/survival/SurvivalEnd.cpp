/*
 * Fills and shows the panel that closes a run, and leaves for another screen when one of its
 * buttons is pressed. prepare only writes the texts and show only switches the panel on, so the
 * caller can let time pass between the two. The list of best runs is read back from the store, so
 * the run must be added there before prepare is called.
 */
#include "game/survival/SurvivalEnd.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"
#include "game/audio/SoundManager.h"
#include "game/level/HudText.h"
#include "game/survival/BestRuns.h"
#include "game/survival/SurvivalWords.h"

namespace wt {

void SurvivalEnd::describe(Fields& f) {
  f.field("Panel", &SurvivalEnd::Panel)
      .field("DaysText", &SurvivalEnd::DaysText)
      .field("ScoreText", &SurvivalEnd::ScoreText)
      .field("CauseText", &SurvivalEnd::CauseText)
      .field("BestRunsText", &SurvivalEnd::BestRunsText);
  f.op("ReplayPressed", &SurvivalEnd::ReplayPressed).op("MenuPressed", &SurvivalEnd::MenuPressed);
}

std::string bestRunsText(const Runtime& runtime, const PrefsStore& prefs, int place) {
  using namespace survival_words;
  std::string out;
  const std::vector<SurvivalRunRecord> runs = readBestRuns(prefs);
  for (size_t i = 0; i < runs.size(); ++i) {
    const SurvivalRunRecord& r = runs[i];
    // The stored cause is an English key and is translated first, because survivalText does not
    // look up the values it fills in.
    std::string row = survivalText(runtime, r.days == 1 ? kBestRunOneDay : kBestRun,
                                   {{"place", std::to_string(i + 1)},
                                    {"score", std::to_string(r.score)},
                                    {"days", std::to_string(r.days)},
                                    {"cause", survivalText(runtime, r.cause)}});
    // Wraps the finished row: place 1 marks the row numbered 2, and -1 matches no row.
    if (static_cast<int>(i) == place) row = survivalText(runtime, kThisRun, {{"row", std::move(row)}});
    out += row + "\n";
  }
  return out;
}

void SurvivalEnd::prepare(int days, int score, const std::string& cause, int place) {
  using namespace survival_words;
  const Runtime& rt = runtime();
  writeText(*DaysText, survivalText(rt, kDaysSurvived, {{"n", std::to_string(days)}}));
  writeText(*ScoreText, survivalText(rt, kFinalScore, {{"n", std::to_string(score)}}));
  writeText(*CauseText, survivalText(rt, kKilledBy, {{"cause", survivalText(rt, cause)}}));
  writeText(*BestRunsText, bestRunsText(rt, prefs(), place));
}

void SurvivalEnd::show() { Panel->setActive(true); }

void SurvivalEnd::ReplayPressed() {
  soundPlayer(*this).ButtonSoundClip();
  // Back to full speed before the fade, so that a replay chosen during a pause does not carry
  // stopped time into the next run.
  runtime().time().timeScale = 1.f;
  fadeToScreen(runtime(), "Survival");
}

void SurvivalEnd::MenuPressed() {
  soundPlayer(*this).ButtonSoundClip();
  runtime().time().timeScale = 1.f;
  fadeToScreen(runtime(), "Menu");
}

}  // namespace wt
