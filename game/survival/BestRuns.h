#pragma once
// The best survival runs, kept in the progress store under "SurvivalBestRuns" as a JSON text
// (a list of {score, days, cause}), best first, at most ten. A damaged value counts as no runs.
#include <string>
#include <vector>

namespace wt {

class PrefsStore;

struct SurvivalRunRecord {
  int score = 0;
  int days = 0;
  std::string cause;  // "Thirst"
};

inline constexpr const char* kBestRunsKey = "SurvivalBestRuns";
inline constexpr size_t kBestRunsKept = 10;

std::vector<SurvivalRunRecord> readBestRuns(const PrefsStore& prefs);
// Adds the run in its place (higher score first; at equal score more days, then the older run
// first) and keeps the top ten. Returns the run's place from 0, or -1 when it did not make the
// table. Does not save.
int addBestRun(PrefsStore& prefs, const SurvivalRunRecord& run);

}  // namespace wt
