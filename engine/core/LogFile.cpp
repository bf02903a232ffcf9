#include "engine/core/LogFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wt {

LogFile::LogFile(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kLogFileName;
  std::filesystem::path previous = file;
  previous += ".1";
  // rename() moves a link itself, never its target; a missing old log is the first run.
  if (::rename(file.c_str(), previous.c_str()) != 0 && errno != ENOENT) {
    problem_ = "cannot keep the previous log as " + previous.string() + ": " + std::strerror(errno);
  }
  // O_EXCL: only a file this call creates; whatever stands under the name now is not opened.
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    problem_ = "cannot create the log file " + file.string() + ": " + std::strerror(errno) +
               (problem_.empty() ? "" : " (" + problem_ + ")");
  } else {
    problem_.clear();
  }
}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

void LogFile::writeLine(std::string_view text) {
  if (fd_ < 0) return;
  std::string line(text);
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk loses log lines, never the game
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace wt
