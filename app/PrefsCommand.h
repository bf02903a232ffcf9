#pragma once
// `wildtrails prefs ...`: lists, reads, writes and deletes keys of the progress store from a shell.
#include <ostream>
#include <string>
#include <vector>

namespace wt {

// `args` are the words after `prefs`: [--data-dir DIR] list | get KEY | set KEY int|float|text VALUE |
// delete KEY. Returns 0 on success, 1 when the key is absent or the store cannot be saved, 2 on a
// usage error.
int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace wt
