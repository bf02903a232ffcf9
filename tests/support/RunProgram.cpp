/*
 * Starts the built binary in a child process with a controlled environment, waits for it, and
 * hands back its exit status and output. Both output streams go to files in a temporary folder,
 * not pipes, so a talkative program cannot block on a full buffer while the parent only waits. The
 * two trace helpers work on afterwards: one parses a file of JSON lines, the other filters the
 * result by event.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string_view>

#include "support/TempDir.h"

namespace wt::test {

ProgramRun runProgram(const std::vector<std::string>& args, int timeoutSeconds,
                      const std::vector<std::string>& environment) {
  TempDir io;
  const std::string outPath = (io / "out").string(), errPath = (io / "err").string();
  ProgramRun run;
  // Made before the fork: the child only execs.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (!v.starts_with("LC_ALL=") && !v.starts_with("LC_MESSAGES=") && !v.starts_with("LANG=") &&
        !v.starts_with("LANGUAGE="))
      env.emplace_back(v);
  }
  env.emplace_back("LANG=C");
  for (const std::string& extra : environment) {
    // The name keeps its '=', so "LANG=" replaces LANG without touching LANGUAGE; each entry must
    // contain one.
    const std::string name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    env.push_back(extra);
  }
  // These pointers borrow from env, which must not change from here on.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    std::vector<char*> argv;
    std::string binary = WT_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A pending alarm survives execve, so an overlong run is ended by SIGALRM, unless the program
    // handles it, and is reported as crashed.
    alarm(static_cast<unsigned>(timeoutSeconds));
    execve(binary.c_str(), argv.data(), envp.data());
    // Reached only if execve fails; _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  } else {
    run.crashed = true;
  }
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

std::vector<nlohmann::json> readTrace(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

std::vector<nlohmann::json> traceEvents(const std::vector<nlohmann::json>& trace, const std::string& event) {
  std::vector<nlohmann::json> out;
  for (const auto& l : trace) {
    if (l.value("event", "") == event) out.push_back(l);
  }
  return out;
}

}  // namespace wt::test
