#pragma once
// The debug log: every line goes to each attached sink (stderr, the trace, a test's capture).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wt {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // Returns an id that removeSink() accepts.
  int addSink(Sink sink);
  void removeSink(int id);

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // Logs `text` only the first time `key` is seen; for errors that would otherwise repeat every frame.
  void once(LogLevel level, const std::string& key, std::string_view text);

  static Sink stderrSink();

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  std::vector<std::string> onceKeys_;
  int nextId_ = 1;
};

}  // namespace wt
