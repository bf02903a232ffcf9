#pragma once
// The local date and time, as the device's wall clock shows it. A run (or a test) may provide
// its own LocalClock as a runtime service; otherwise the system clock is read.
#include <cstdint>

namespace wt {

class Runtime;

struct LocalDateTime {
  int year = 1970;
  int month = 1;   ///< 1..12
  int day = 1;     ///< 1..31
  int hour = 0;    ///< 0..23
  int minute = 0;  ///< 0..59
  int second = 0;  ///< 0..59

  // Seconds since 1970-01-01 00:00:00 on the same wall clock; no time zone applies, so the
  // difference of two readings is what their wall-clock texts differ by.
  int64_t wallSeconds() const;
  static LocalDateTime fromWallSeconds(int64_t seconds);
  bool valid() const;
  bool operator==(const LocalDateTime&) const = default;
};

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalDateTime now() const;  ///< The system's local time.
};

// The runtime's LocalClock service, or the system's.
LocalDateTime localNow(const Runtime& runtime);

}  // namespace wt
