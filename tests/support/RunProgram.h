#pragma once
// Runs the `wildtrails` binary of this build with arguments and collects its exit code, its
// output and its trace.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wt::test {

struct ProgramRun {
  int exitCode = -1;
  bool crashed = false;  // ended by a signal
  std::string out, err;
};

// The program sees the C locale whatever the machine's (so it speaks English), with `environment`
// ("LANG=es_ES.UTF-8") set on top.
ProgramRun runProgram(const std::vector<std::string>& args, int timeoutSeconds = 300,
                      const std::vector<std::string>& environment = {});

// The trace file's lines, parsed.
std::vector<nlohmann::json> readTrace(const std::string& path);
// The lines of one event kind.
std::vector<nlohmann::json> traceEvents(const std::vector<nlohmann::json>& trace, const std::string& event);

}  // namespace wt::test
