#include "engine/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wt {

namespace {

// The holder writes its process id into the lock file; the text is only shown, never trusted.
std::string holderOf(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  std::string digits;
  for (ssize_t i = 0; i < n && buffer[i] >= '0' && buffer[i] <= '9'; ++i) digits += buffer[i];
  return digits.empty() ? "another process" : "process " + digits;
}

}  // namespace

DataDirLock::DataDirLock(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / kLockFileName;
  // No link is followed: the lock file is truncated and written.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem_ = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
    return;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem_ = "the lock file " + file.string() + " is not a regular file";
    ::close(fd);
    return;
  }
  // flock, not fcntl: its lock belongs to this open file, so it also holds against the same process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    problem_ = errno == EWOULDBLOCK
                   ? "the data folder " + dataDir.string() + " is in use by " + holderOf(fd)
                   : "cannot lock " + file.string() + ": " + std::strerror(errno);
    ::close(fd);
    return;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds all the same; only the message of a second instance is less precise.
  }
  fd_ = fd;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace wt
