#pragma once
// Per-story records in the progress store, beside the story's lock, player and time keys:
//   "Story<N>Stars"    int    best stars earned, 0 until the story is first won
//   "Story<N>BestTime" float  fewest seconds a win took; absent until the story is first won
//   "Story<N>Plays"    int    runs that ended, won or lost
// and the win the complete screen shows, written when a level is won:
//   "LastWinStory" int (story number 1-10), "LastWinStars" int, "LastWinTime" float,
//   "LastWinRecord" int 0/1 (the win set a new best time).
#include <optional>
#include <string>

namespace wt {

class PrefsStore;

struct StoryRecord {
  int stars = 0;
  std::optional<float> bestTime;
  int plays = 0;
};

struct StoryWin {
  int stars = 0;
  float seconds = 0.f;
  bool newRecord = false;
};

std::string storyRecordKey(int storyIndex, const char* what);

StoryRecord readStoryRecord(const PrefsStore& prefs, int storyIndex);

// A won run: counts the play, keeps the better stars and the better time (a tie is no record),
// remembers the win for the complete screen, then saves.
StoryWin recordStoryWin(PrefsStore& prefs, int storyIndex, int stars, float seconds);

// A lost run counts as a play and changes no record.
void recordStoryLoss(PrefsStore& prefs, int storyIndex);

// The win recorded last, if it was a win of this story.
std::optional<StoryWin> lastStoryWin(const PrefsStore& prefs, int storyIndex);

}  // namespace wt
