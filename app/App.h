#pragma once
// The command line of `wildtrails`: parses it and runs the chosen host or subcommand.
#include <ostream>
#include <string>
#include <vector>

namespace wt {

int runApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace wt
