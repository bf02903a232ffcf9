#pragma once
// Where the layers below the host write their trace events (`click`, `fade`, ...): the host's
// trace file, provided as a runtime service while a run traces.
#include <string>

#include <nlohmann/json.hpp>

namespace wt {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void event(const std::string& name, nlohmann::json fields = nlohmann::json::object()) = 0;
};

}  // namespace wt
