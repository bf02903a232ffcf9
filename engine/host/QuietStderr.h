#pragma once
// Sends the process's stderr to /dev/null for the life of the object. The system libraries
// that SDL loads while it looks for a display and a sound output print their own attempts
// (ALSA's configuration lookups, the Wayland client's missing runtime folder) straight to
// stderr; the game reports the outcome itself in one line. Used only on the start-up paths,
// on the main thread, and off when the player asked for every line (--verbose).
namespace wt {

class QuietStderr {
 public:
  explicit QuietStderr(bool quiet = true);
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // the real stderr while it is silenced
};

}  // namespace wt
