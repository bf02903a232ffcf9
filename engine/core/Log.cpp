/*
 * Passes each log line to the attached callbacks in the order they were added, and can hold back
 * lines whose key has come up before.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace wt {

int Log::addSink(Sink sink) {
  sinks_.push_back({nextId_, std::move(sink)});
  return nextId_++;
}

void Log::removeSink(int id) {
  // Ids only count up and are not reused, so an unknown or already removed id erases nothing.
  std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::write(LogLevel level, std::string_view text) {
  for (auto& e : sinks_) e.sink(level, text);
}

void Log::once(LogLevel level, const std::string& key, std::string_view text) {
  if (std::find(onceKeys_.begin(), onceKeys_.end(), key) != onceKeys_.end()) return;
  onceKeys_.push_back(key);
  write(level, text);
}

Log::Sink Log::stderrSink() {
  return [](LogLevel level, std::string_view text) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  };
}

}  // namespace wt
