#pragma once
// The run's trace: one JSON object per line, each with the frame, the real seconds since start
// and the event, for tests and tools to read.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/TraceSink.h"

namespace wt {

class Runtime;

class Trace : public TraceSink {
 public:
  Trace(const Runtime& runtime, const std::string& path);  // an empty path traces nothing
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  bool ok() const { return file_ != nullptr; }
  void event(const std::string& name, nlohmann::json fields = nlohmann::json::object()) override;

 private:
  const Runtime& runtime_;
  std::FILE* file_ = nullptr;
};

}  // namespace wt
