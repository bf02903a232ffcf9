#pragma once
// What each story asks of the player, by story index: the level sets itself up from it, and the
// story selection's cards show the same targets before a story starts.
#include <array>

namespace wt {

struct StorySetup {
  float cameraHeight;
  float cameraDistance;
  int woodRequired;      // with rockRequired: a collection mission when either is set
  int rockRequired;
  int huntingRequired;   // a hunting mission when set
  int medicineRequired;  // a medicine mission when set
  bool timed;            // the countdown runs from the story's stored time
  bool partnerInjured;
  bool logsTime;
  int huntingAfterMedicine = 0;  // a second, hunting mission once the medicine is found
};

inline constexpr std::array<StorySetup, 10> kStories{{
    {1.f, 2.5f, 0, 0, 0, 0, false, false, false},
    {1.f, 2.5f, 4, 3, 0, 0, true, false, false},
    {1.f, 2.5f, 0, 0, 3, 0, true, false, true},
    {5.5f, 3.5f, 0, 0, 0, 0, true, false, false},
    {1.f, 2.5f, 0, 0, 0, 2, false, true, false},
    {1.f, 2.5f, 0, 0, 6, 0, true, false, true},
    {1.f, 2.5f, 5, 3, 0, 0, true, false, false},
    {1.f, 2.5f, 0, 0, 0, 1, false, true, false},
    {1.f, 2.5f, 0, 0, 3, 0, true, false, false},
    {1.f, 2.5f, 0, 0, 0, 3, true, false, false, 3},
}};

}  // namespace wt
