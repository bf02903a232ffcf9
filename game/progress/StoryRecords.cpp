/*
 * Keeps each story's best results and play count in the preferences store, plus one slot, shared
 * by the stories, for the latest win. recordStoryWin compares the run with the stored record
 * before it writes, and lastStoryWin reads the shared slot back. A win and a loss each count one
 * play and save once, after their last write.
 */
#include "game/progress/StoryRecords.h"

#include <algorithm>

#include "engine/prefs/PrefsStore.h"

namespace wt {

namespace {
constexpr const char* kLastWinStory = "LastWinStory";
constexpr const char* kLastWinStars = "LastWinStars";
constexpr const char* kLastWinTime = "LastWinTime";
constexpr const char* kLastWinRecord = "LastWinRecord";

void countPlay(PrefsStore& prefs, int storyIndex) {
  const std::string key = storyRecordKey(storyIndex, "Plays");
  prefs.setInt(key, prefs.getInt(key) + 1);
}
}  // namespace

std::string storyRecordKey(int storyIndex, const char* what) {
  return "Story" + std::to_string(storyIndex + 1) + what;
}

StoryRecord readStoryRecord(const PrefsStore& prefs, int storyIndex) {
  StoryRecord r;
  r.stars = std::clamp(prefs.getInt(storyRecordKey(storyIndex, "Stars")), 0, 3);
  const std::string timeKey = storyRecordKey(storyIndex, "BestTime");
  // An absent key leaves bestTime empty, which recordStoryWin takes as a new record whatever the
  // time.
  if (prefs.hasKey(timeKey)) r.bestTime = prefs.getFloat(timeKey);
  r.plays = prefs.getInt(storyRecordKey(storyIndex, "Plays"));
  return r;
}

StoryWin recordStoryWin(PrefsStore& prefs, int storyIndex, int stars, float seconds) {
  const StoryRecord before = readStoryRecord(prefs, storyIndex);
  // Stars and time are judged apart: with 2 stars and 80 seconds stored, a 3-star win in 85
  // seconds raises the stars to 3, keeps the 80 and sets newRecord to false.
  StoryWin win{std::clamp(stars, 1, 3), seconds, !before.bestTime || seconds < *before.bestTime};
  countPlay(prefs, storyIndex);
  if (win.stars > before.stars) prefs.setInt(storyRecordKey(storyIndex, "Stars"), win.stars);
  if (win.newRecord) prefs.setFloat(storyRecordKey(storyIndex, "BestTime"), seconds);
  prefs.setInt(kLastWinStory, storyIndex + 1);
  prefs.setInt(kLastWinStars, win.stars);
  prefs.setFloat(kLastWinTime, seconds);
  prefs.setInt(kLastWinRecord, win.newRecord ? 1 : 0);
  prefs.save();
  return win;
}

void recordStoryLoss(PrefsStore& prefs, int storyIndex) {
  countPlay(prefs, storyIndex);
  prefs.save();
}

std::optional<StoryWin> lastStoryWin(const PrefsStore& prefs, int storyIndex) {
  // A later win of another story overwrites the slot, so this story then gets nullopt. A loss
  // leaves the slot as it was.
  if (prefs.getInt(kLastWinStory) != storyIndex + 1) return std::nullopt;
  return StoryWin{prefs.getInt(kLastWinStars), prefs.getFloat(kLastWinTime), prefs.getInt(kLastWinRecord) == 1};
}

}  // namespace wt
