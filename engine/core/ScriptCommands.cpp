/*
 * Converts one script argument to float; at() throws beyond the last.
 */
#include "engine/core/ScriptCommands.h"

#include <cstdlib>

namespace wt {

float ScriptCommand::number(size_t i) const { return std::strtof(args.at(i).c_str(), nullptr); }

}  // namespace wt
