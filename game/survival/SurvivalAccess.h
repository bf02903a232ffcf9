#pragma once
// Who may play the survival mode and as which animal. It opens once the last story is won
// (its stars in the store), with the store key "SurvivalUnlocked" set to 1, or in a development
// build; the animals offered are the players of the stories won (any of the three in a
// development build or with the key), as level player indices 0-2, in order.
#include <vector>

namespace wt {

class PrefsStore;

inline constexpr const char* kSurvivalUnlockedKey = "SurvivalUnlocked";

bool survivalUnlocked(const PrefsStore& prefs, bool developmentBuild);
std::vector<int> survivalAnimals(const PrefsStore& prefs, bool developmentBuild);

}  // namespace wt
