#include <malloc.h>

#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
  // One heap for every thread. The few threads that allocate (the content worker decoding
  // pictures and models, the driver's) would each keep a heap of their own, and what they
  // freed there stays resident: 10 to 15 MiB more at the menu and in a level, for no speed
  // that shows, as they seldom allocate at the same moment.
  mallopt(M_ARENA_MAX, 1);
  std::vector<std::string> args(argv + 1, argv + argc);
  return wt::runApp(args, std::cout, std::cerr);
}
