/*
 * Decides from stored progress whether survival mode is open and which animals can be played in
 * it. The mode needs a star in the last story, while an animal needs one in a story recorded with
 * it, so the list can hold animals while the mode is still locked. A development build or the
 * testing key opens both in full.
 */
#include "game/survival/SurvivalAccess.h"

#include <algorithm>

#include "engine/prefs/PrefsStore.h"
#include "game/progress/StoryRecords.h"

namespace wt {

namespace {
constexpr int kStoryCount = 10;
constexpr int kAnimalCount = 3;
}  // namespace

bool survivalUnlocked(const PrefsStore& prefs, bool developmentBuild) {
  return developmentBuild || prefs.getInt(kSurvivalUnlockedKey) == 1 ||
         readStoryRecord(prefs, kStoryCount - 1).stars > 0;
}

std::vector<int> survivalAnimals(const PrefsStore& prefs, bool developmentBuild) {
  // The testing key opens every animal, as a development build does.
  const bool any = developmentBuild || prefs.getInt(kSurvivalUnlockedKey) == 1;
  std::vector<int> animals;
  for (int story = 0; story < kStoryCount; ++story) {
    if (!any && readStoryRecord(prefs, story).stars <= 0) continue;
    const int animal = prefs.getInt(storyRecordKey(story, "Player"));
    // A stored number outside 0 to 2 is left out of the list.
    if (animal >= 0 && animal < kAnimalCount) animals.push_back(animal);
  }
  if (any) {
    for (int a = 0; a < kAnimalCount; ++a) animals.push_back(a);
  }
  // unique removes only equal neighbours, so the sort must come first: 2, 0, 2 becomes 0, 2, 2 and
  // then 0, 2.
  std::sort(animals.begin(), animals.end());
  animals.erase(std::unique(animals.begin(), animals.end()), animals.end());
  return animals;
}

}  // namespace wt
