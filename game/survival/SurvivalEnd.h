#pragma once
// The end of a survival run: a panel over the island with the days survived, the score, what
// killed the animal and the best runs (this one marked), and the way on: replay or the menu.
// The pause screen's replay comes here too, so a replay opens the survival scene again.
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

class PrefsStore;
class Runtime;
class Text;

class SurvivalEnd : public Component {
 public:
  static void describe(Fields& f);

  Ref<SceneObject> Panel;
  Ref<Text> DaysText, ScoreText, CauseText, BestRunsText;

  // Fills the texts; `place` is the run's row in the best runs from 0, or -1.
  void prepare(int days, int score, const std::string& cause, int place);
  void show();

  void ReplayPressed();
  void MenuPressed();
};

// The best runs as the end screen lists them in the player's language, one line each, the run
// at `place` marked.
std::string bestRunsText(const Runtime& runtime, const PrefsStore& prefs, int place);

}  // namespace wt
