/*
 * Writes and reads dates by hand, so the process locale plays no part. The parser walks the text
 * with one position that its two helpers move forward, and it gives up at the first mismatch.
 */
#include "engine/net/DateText.h"

#include <cstdio>

namespace wt {

namespace {

// Reads `minDigits`..`maxDigits` decimal digits at `pos`.
bool readNumber(std::string_view s, size_t& pos, int minDigits, int maxDigits, int& out) {
  // Callers ask for four digits at most, so `n` cannot overflow.
  int n = 0, digits = 0;
  while (pos < s.size() && digits < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
    n = n * 10 + (s[pos++] - '0');
    ++digits;
  }
  out = n;
  return digits >= minDigits;
}

bool expect(std::string_view s, size_t& pos, std::string_view what) {
  // `pos` never passes the end, so substr doesn't throw; at the end it gives an empty view and the
  // match fails.
  if (s.substr(pos, what.size()) != what) return false;
  pos += what.size();
  return true;
}

}  // namespace

std::string formatGeneralDateTime(const LocalDateTime& t) {
  // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", t.month, t.day, t.year, hour12, t.minute, t.second,
                t.hour < 12 ? "AM" : "PM");
  return buf;
}

bool parseGeneralDateTime(std::string_view s, LocalDateTime& out) {
  // Filled apart from `out`, which stays untouched when parsing fails.
  LocalDateTime t;
  size_t pos = 0;
  int hour12 = 0;
  if (!readNumber(s, pos, 1, 2, t.month) || !expect(s, pos, "/") || !readNumber(s, pos, 1, 2, t.day) ||
      !expect(s, pos, "/") || !readNumber(s, pos, 4, 4, t.year) || !expect(s, pos, " ") ||
      !readNumber(s, pos, 1, 2, hour12) || !expect(s, pos, ":") || !readNumber(s, pos, 2, 2, t.minute) ||
      !expect(s, pos, ":") || !readNumber(s, pos, 2, 2, t.second) || !expect(s, pos, " ")) {
    return false;
  }
  const std::string_view suffix = s.substr(pos);
  if ((suffix != "AM" && suffix != "PM") || hour12 < 1 || hour12 > 12) return false;
  // 12 AM gives 0, 12 PM gives 12 and 9 PM gives 21.
  t.hour = hour12 % 12 + (suffix == "PM" ? 12 : 0);
  if (!t.valid()) return false;
  out = t;
  return true;
}

std::string formatIsoDate(const LocalDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

}  // namespace wt
