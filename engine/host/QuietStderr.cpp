/*
 * Swaps descriptor 2 rather than the stdio stream, so output from libraries is caught too.
 */
#include "engine/host/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace wt {

QuietStderr::QuietStderr(bool quiet) {
  if (!quiet) return;
  std::fflush(stderr);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0 && dup2(null, STDERR_FILENO) < 0) {
    close(saved_);
    // Tells the destructor there is nothing to restore.
    saved_ = -1;
  }
  close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  // Anything still buffered must drain into /dev/null before the switch back.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace wt
