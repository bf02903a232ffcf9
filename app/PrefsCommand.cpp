/*
 * Carries out one command on the progress store and turns its outcome into an exit code. All the
 * words are checked first, including the type and text of a new value, so a usage error leaves the
 * disk untouched. Commands that change the store then take the data folder's lock before loading
 * and keep it until they return, so the load, the change and the save happen under one lock.
 * Reading commands take no lock.
 */
#include "app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsValueText.h"

namespace wt {

namespace {

constexpr const char* kUsage =
    "usage: wildtrails prefs [--data-dir DIR] list | get KEY | set KEY int|float|text VALUE | delete KEY\n";

// Returns the exit code so that a caller can report and leave in one statement.
int usageError(std::ostream& err, const std::string& problem) {
  err << "wildtrails prefs: " << problem << "\n" << kUsage;
  return 2;
}

// The operand count and its wording for the message: "get" without a key gives "get takes one
// KEY".
struct CommandShape {
  const char* name;
  size_t operands;
  const char* takes;
};

// The fixed operand indexes in runPrefsCommand() rely on these counts.
constexpr CommandShape kCommands[] = {
    {"list", 0, "no arguments"}, {"get", 1, "one KEY"}, {"set", 3, "KEY int|float|text VALUE"}, {"delete", 1, "one KEY"}};

}  // namespace

int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  size_t at = 0;  // the command word
  std::filesystem::path dataDir;
  // Recognised only before the command; in "list --data-dir X" the two words count as operands and
  // are refused.
  if (!args.empty() && args[0] == "--data-dir") {
    if (args.size() < 2 || args[1].empty()) return usageError(err, "--data-dir needs a folder");
    dataDir = args[1];
    at = 2;
  }
  if (at >= args.size()) return usageError(err, "missing command");
  const std::string& command = args[at];
  const std::vector<std::string> operands(args.begin() + static_cast<long>(at) + 1, args.end());

  const CommandShape* shape = nullptr;
  for (const auto& c : kCommands) {
    if (command == c.name) shape = &c;
  }
  if (!shape) return usageError(err, "unknown command \"" + command + "\"");
  if (operands.size() != shape->operands) return usageError(err, command + " takes " + shape->takes);
  std::optional<PrefsStore::Value> newValue;
  if (command == "set") {
    std::string problem;
    newValue = parsePrefsValue(operands[1], operands[2], problem);
    if (!newValue) return usageError(err, problem);
  }

  if (dataDir.empty()) dataDir = defaultDataDir();
  // A running game would overwrite the change with its next save, so changes wait until it quits.
  std::optional<DataDirLock> lock;
  if (command == "set" || command == "delete") {
    std::error_code ec;
    // The folder may not exist before the first run, so it is made before the lock is taken in it;
    // with ec a failure does not throw.
    std::filesystem::create_directories(dataDir, ec);
    lock.emplace(dataDir);
    if (!lock->held()) {
      err << "wildtrails prefs: " << lock->problem() << "; nothing was changed (quit the game first)\n";
      return 1;
    }
  }
  PrefsStore store(dataDir / kPrefsFileName);
  // Set before load() so that anything reported while loading reaches err too.
  store.onReport = [&err](const std::string& text) { err << "wildtrails prefs: " << text << "\n"; };
  store.load();

  if (command == "list") {
    for (const auto& e : store.entries()) {
      // Indexed by the number of the entry's type, so the order must match that enum.
      static constexpr const char* kTypeNames[] = {"int", "float", "text"};
      out << e.key << ' ' << kTypeNames[static_cast<int>(e.type())] << ' ' << formatPrefsValue(e.value) << '\n';
    }
    return 0;
  }
  const std::string& key = operands[0];
  if (command == "get") {
    const auto e = store.entry(key);
    if (!e) {
      err << "wildtrails prefs: no key \"" << key << "\"\n";
      return 1;
    }
    out << formatPrefsValue(e->value) << '\n';
    return 0;
  }
  if (command == "set") {
    // newValue is filled here, since a set whose value did not parse has already returned.
    setPrefsValue(store, key, std::move(*newValue));
    return store.save() ? 0 : 1;
  }
  // Only delete is left at this point; an absent key returns before save(), so nothing is written.
  if (!store.hasKey(key)) {
    err << "wildtrails prefs: no key \"" << key << "\"\n";
    return 1;
  }
  store.deleteKey(key);
  return store.save() ? 0 : 1;
}

}  // namespace wt
