/*
 * Writes each event as one line of JSON, and does nothing when no file could be opened.
 */
#include "engine/host/Trace.h"

#include "engine/core/Runtime.h"

namespace wt {

Trace::Trace(const Runtime& runtime, const std::string& path) : runtime_(runtime) {
  if (!path.empty()) file_ = std::fopen(path.c_str(), "w");
}

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

void Trace::event(const std::string& name, nlohmann::json fields) {
  if (!file_) return;
  nlohmann::json line;
  line["frame"] = runtime_.time().frameCount;
  line["t"] = runtime_.time().unscaledTime;
  line["event"] = name;
  // Copied last, so a field called "t" would replace the time set above.
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // Invalid UTF-8 is replaced; the default handler would throw.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fputs(text.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace wt
