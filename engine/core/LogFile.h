#pragma once
// The run's log file in a folder (the data folder). The previous run's log is kept beside it as
// "wildtrails.log.1". The file is always made afresh and never through a link, so a link planted
// under its name cannot make the game truncate or write a file elsewhere.
#include <filesystem>
#include <string>
#include <string_view>

namespace wt {

inline constexpr const char* kLogFileName = "wildtrails.log";

class LogFile {
 public:
  explicit LogFile(const std::filesystem::path& folder);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Why there is no log file, when ok() is false.
  const std::string& problem() const { return problem_; }
  // The text and a line end; nothing when there is no file.
  void writeLine(std::string_view text);

 private:
  int fd_ = -1;
  std::string problem_;
};

}  // namespace wt
