/*
 * Keeps the table of best runs as checked records on top of one stored JSON text. Adding a run
 * starts from what the reader returns and writes the whole list back, so an entry the reader
 * skipped is gone from the store after the next run that makes the table. The reader keeps the
 * stored order and does not sort.
 */
#include "game/survival/BestRuns.h"

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"

namespace wt {

std::vector<SurvivalRunRecord> readBestRuns(const PrefsStore& prefs) {
  std::vector<SurvivalRunRecord> runs;
  // The false argument turns off exceptions: text that does not parse gives a discarded value,
  // which is not an array.
  const nlohmann::json list = nlohmann::json::parse(prefs.getText(kBestRunsKey, "[]"), nullptr, false);
  if (!list.is_array()) return runs;
  for (const nlohmann::json& r : list) {
    if (runs.size() == kBestRunsKept) break;
    if (!r.is_object() || !r.value("score", nlohmann::json()).is_number_integer() ||
        !r.value("days", nlohmann::json()).is_number_integer() || !r.value("cause", nlohmann::json()).is_string())
      continue;
    runs.push_back({r["score"].get<int>(), r["days"].get<int>(), r["cause"].get<std::string>()});
  }
  return runs;
}

int addBestRun(PrefsStore& prefs, const SurvivalRunRecord& run) {
  std::vector<SurvivalRunRecord> runs = readBestRuns(prefs);
  size_t at = 0;
  // A tie on both numbers steps past the older run: with 90, 70 in 5 days and 70 in 3 days stored,
  // a new 70 in 5 days stops at index 2.
  while (at < runs.size() &&
         (runs[at].score > run.score || (runs[at].score == run.score && runs[at].days >= run.days)))
    ++at;
  if (at >= kBestRunsKept) return -1;
  runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(at), run);
  if (runs.size() > kBestRunsKept) runs.resize(kBestRunsKept);
  nlohmann::json list = nlohmann::json::array();
  for (const SurvivalRunRecord& r : runs) list.push_back({{"score", r.score}, {"days", r.days}, {"cause", r.cause}});
  prefs.setText(kBestRunsKey, list.dump());
  return static_cast<int>(at);
}

}  // namespace wt
