#include "engine/prefs/SafeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace wt {

namespace {

namespace fs = std::filesystem;

std::string errnoText() { return std::strerror(errno); }

fs::path folderOf(const fs::path& file) {
  const fs::path parent = file.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// One temporary per process, so that two programs saving the same store at once (the game and the
// prefs command) never write into the same temporary.
std::string temporaryPrefix(const fs::path& file) { return file.filename().string() + ".tmp-"; }

fs::path temporaryOf(const fs::path& file) {
  fs::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
  return temp;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Without this the rename itself may be lost on power failure even though the data is on disk.
std::string syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot open " + folder.string() + ": " + errnoText();
  std::string problem;
  // Some file systems cannot sync a folder at all; nothing more can be done there.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
    problem = "cannot sync " + folder.string() + ": " + errnoText();
  }
  ::close(fd);
  return problem;
}

bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string replaceFileDurably(const fs::path& file, std::string_view contents,
                               const std::function<void()>& beforeRename) {
  const fs::path folder = folderOf(file);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "cannot create " + folder.string() + ": " + ec.message();

  const fs::path temp = temporaryOf(file);
  // A fresh file only: a link planted under the temporary's name must not redirect the write. A
  // leftover of an earlier process with our id is removed first (unlink never follows a link).
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + temp.string() + ": " + errnoText();
  std::string problem;
  if (!writeAll(fd, contents) || ::fsync(fd) != 0) problem = "cannot write " + temp.string() + ": " + errnoText();
  if (::close(fd) != 0 && problem.empty()) problem = "cannot write " + temp.string() + ": " + errnoText();
  if (problem.empty() && beforeRename) beforeRename();
  if (problem.empty() && ::rename(temp.c_str(), file.c_str()) != 0) {
    problem = "cannot replace " + file.string() + ": " + errnoText();
  }
  if (!problem.empty()) {
    ::unlink(temp.c_str());
    return problem;
  }
  return syncFolder(folder);
}

void removeStaleTemporaries(const fs::path& file) {
  const std::string prefix = temporaryPrefix(file);
  std::error_code ec;
  for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    // A temporary whose writer still runs is about to be renamed; only orphans (and our own) go.
    const auto pid = static_cast<pid_t>(std::stol(digits));
    if (pid == ::getpid() || processIsGone(pid)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

ReadResult readWholeFile(const fs::path& file, std::string& out, size_t maxBytes) {
  out.clear();
  // Non-blocking, so that opening a fifo put in the file's place returns at once.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    out = "cannot open it: " + errnoText();
    return ReadResult::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out = "not a regular file";
    ::close(fd);
    return ReadResult::Failed;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    // The size is checked while reading too: the file may grow after fstat.
    if (static_cast<uint64_t>(st.st_size) > maxBytes || text.size() > maxBytes) {
      out = "larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return ReadResult::Failed;
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      out = "cannot read it: " + errnoText();
      ::close(fd);
      return ReadResult::Failed;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  out = std::move(text);
  return ReadResult::Ok;
}

fs::path moveAside(const fs::path& file, const std::string& suffix, std::string& error) {
  for (int n = 1; n < 100000; ++n) {
    fs::path target = file;
    target += suffix + std::to_string(n);
    // RENAME_NOREPLACE makes "first free name" race-free; fall back to a check where it is unsupported.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {
      struct stat st;
      if (::lstat(target.c_str(), &st) == 0) continue;
      if (::rename(file.c_str(), target.c_str()) == 0) return target;
    }
    error = errnoText();
    return {};
  }
  error = "no free name";
  return {};
}

}  // namespace wt
