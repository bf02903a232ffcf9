#pragma once
// Dates and times as text, in one fixed culture so that what is written reads back the same
// on every device: the US English general form "M/d/yyyy h:mm:ss tt" ("3/7/2024 9:05:00 PM")
// and the ISO date "yyyy-MM-dd".
#include <string>
#include <string_view>

#include "engine/net/LocalClock.h"

namespace wt {

std::string formatGeneralDateTime(const LocalDateTime& t);
// Strict: the exact form above (one or two digits for month, day and hour); false otherwise.
bool parseGeneralDateTime(std::string_view text, LocalDateTime& out);

std::string formatIsoDate(const LocalDateTime& t);

}  // namespace wt
