#pragma once
// A system library the game opens when it first needs it rather than at launch, for the few
// whose own dependencies make the start measurably slower (the HTTP and the sound-mixing
// libraries bring dozens). Each such library has one small file that names it and binds its
// functions through this class. Opened libraries stay loaded until the process ends: closing
// one would unload what its dependencies registered for the exit.
#include <string>

namespace wt {

class SharedLibrary {
 public:
  // Opens the library by its file name (a fixed soname, looked up the system's usual way).
  explicit SharedLibrary(const char* soname);

  // Looks up each function; the first missing one makes problem() name it and leaves it null.
  template <typename Function>
  void bind(Function& function, const char* name) {
    function = reinterpret_cast<Function>(symbol(name));
  }

  // True when the library opened and every function asked for so far was found.
  bool ok() const { return problem_.empty(); }
  // "libx.so.1: cannot open shared object file: ..." or "libx.so.1 has no function x_init";
  // empty while ok().
  const std::string& problem() const { return problem_; }

 private:
  void* symbol(const char* name);

  std::string soname_;
  void* handle_ = nullptr;
  std::string problem_;
};

// The process-wide table of a library's functions (a struct with `bool open(const char* soname,
// std::string& problem)`), opened by the first thread that asks and shared from then on;
// nullptr, with `problem` saying why, when it cannot be opened.
template <typename Functions>
const Functions* openOnce(const char* soname, std::string* problem) {
  struct Opened {
    Functions functions;
    std::string problem;
    bool ok = false;
  };
  static const Opened opened = [soname] {
    Opened o;
    o.ok = o.functions.open(soname, o.problem);
    return o;
  }();
  if (!opened.ok && problem) *problem = opened.problem;
  return opened.ok ? &opened.functions : nullptr;
}

}  // namespace wt
