#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return wt::runApp(args, std::cout, std::cerr);
}
