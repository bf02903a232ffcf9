#pragma once
// A fresh folder under the system's temporary directory, removed at the end of the test.
#include <filesystem>
#include <fstream>
#include <string>

namespace wt::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }
  // Writes a file (creating folders) and returns its full path.
  std::filesystem::path write(const std::string& rel, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);

}  // namespace wt::test
