#include "game/survival/SurvivalEnd.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"
#include "game/audio/SoundManager.h"
#include "game/level/HudText.h"
#include "game/survival/BestRuns.h"

namespace wt {

void SurvivalEnd::describe(Fields& f) {
  f.field("Panel", &SurvivalEnd::Panel)
      .field("DaysText", &SurvivalEnd::DaysText)
      .field("ScoreText", &SurvivalEnd::ScoreText)
      .field("CauseText", &SurvivalEnd::CauseText)
      .field("BestRunsText", &SurvivalEnd::BestRunsText);
  f.op("ReplayPressed", &SurvivalEnd::ReplayPressed).op("MenuPressed", &SurvivalEnd::MenuPressed);
}

std::string bestRunsText(const PrefsStore& prefs, int place) {
  std::string out;
  const std::vector<SurvivalRunRecord> runs = readBestRuns(prefs);
  for (size_t i = 0; i < runs.size(); ++i) {
    const SurvivalRunRecord& r = runs[i];
    out += std::to_string(i + 1) + ".  " + std::to_string(r.score) + " points   " + std::to_string(r.days) +
           (r.days == 1 ? " day   " : " days   ") + r.cause + (static_cast<int>(i) == place ? "   < this run" : "") +
           "\n";
  }
  return out;
}

void SurvivalEnd::prepare(int days, int score, const std::string& cause, int place) {
  writeText(*DaysText, "Days survived: " + std::to_string(days));
  writeText(*ScoreText, "Score: " + std::to_string(score));
  writeText(*CauseText, "Killed by: " + cause);
  writeText(*BestRunsText, bestRunsText(prefs(), place));
}

void SurvivalEnd::show() { Panel->setActive(true); }

void SurvivalEnd::ReplayPressed() {
  soundPlayer(*this).ButtonSoundClip();
  runtime().time().timeScale = 1.f;
  fadeToScreen(runtime(), "Survival");
}

void SurvivalEnd::MenuPressed() {
  soundPlayer(*this).ButtonSoundClip();
  runtime().time().timeScale = 1.f;
  fadeToScreen(runtime(), "Menu");
}

}  // namespace wt
