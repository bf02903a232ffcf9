#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace wt {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
  // Local: its symbols stay out of the global scope, which every later library loaded (the
  // graphics driver's among them) would otherwise search through too.
  handle_ = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();  // names the file and the reason
    problem_ = why ? std::string(why) : "cannot open " + soname_;
  }
}

void* SharedLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  void* found = dlsym(handle_, name);
  if (!found && problem_.empty()) problem_ = soname_ + " has no function " + name;
  return found;
}

}  // namespace wt
