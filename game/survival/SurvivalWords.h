#pragma once
// The words the survival screens put together in code. Each is English and a key of the text
// tables, read in the player's language before its "{marks}" are filled in, so a translation
// may move the numbers and names wherever its grammar wants them.
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace wt {

class Runtime;

namespace survival_words {

inline constexpr const char* kDay = "Day {n}";
inline constexpr const char* kScore = "Score {n}";
inline constexpr const char* kDaysSurvived = "Days survived: {n}";
inline constexpr const char* kFinalScore = "Score: {n}";
inline constexpr const char* kKilledBy = "Killed by: {cause}";
inline constexpr const char* kBestRun = "{place}.  {score} points   {days} days   {cause}";
inline constexpr const char* kBestRunOneDay = "{place}.  {score} points   1 day   {cause}";
inline constexpr const char* kThisRun = "{row}   < this run";
inline constexpr const char* kOpen = "Endless days on the island";
inline constexpr const char* kLocked = "Win story 10 to unlock";
inline constexpr const char* kPlayAs = "Play as: {animal}";

// What ends a run, as the store keeps it and the end screen names it.
inline constexpr const char* kHunger = "Hunger";
inline constexpr const char* kThirst = "Thirst";
inline constexpr const char* kExhaustion = "Exhaustion";
inline constexpr const char* kLandmine = "Landmine";
inline constexpr const char* kCrocodile = "Crocodile";

// Every word above, for the tables to be checked against.
inline constexpr std::array kAll{kDay,     kScore,         kDaysSurvived, kFinalScore, kKilledBy, kBestRun,
                                 kBestRunOneDay, kThisRun, kOpen,         kLocked,     kPlayAs,   kHunger,
                                 kThirst,  kExhaustion,    kLandmine,     kCrocodile};

// The goal line, signs and numbers the same in every language: "Hunt 3 goats before dusk  1 / 3".
inline constexpr const char* kGoalLine = "{goal}  {n} / {count}";

}  // namespace survival_words

using WordMark = std::pair<const char*, std::string>;

// `pattern` with each "{mark}" replaced by its value, in one pass: a value holding a "{mark}" of
// its own (a goal's text from content) stays as it is. Unknown marks are kept.
std::string fillMarks(std::string_view pattern, std::initializer_list<WordMark> marks);

// `english` in the player's language (as it is, without a language service), its marks filled
// in. The values are not looked up: translate a name before passing it.
std::string survivalText(const Runtime& runtime, std::string_view english, std::initializer_list<WordMark> marks = {});

}  // namespace wt
