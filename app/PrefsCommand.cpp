#include "app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"

namespace wt {

namespace {

constexpr const char* kUsage =
    "usage: wildtrails prefs [--data-dir DIR] list | get KEY | set KEY int|float|text VALUE | delete KEY\n";

int usageError(std::ostream& err, const std::string& problem) {
  err << "wildtrails prefs: " << problem << "\n" << kUsage;
  return 2;
}

// Floats print in the shortest form that reads back to the same value.
std::string formatValue(const PrefsStore::Value& value) {
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);
    return std::string(buffer, result.ptr);
  }
  return std::get<std::string>(value);
}

template <class T>
std::optional<T> parseWhole(const std::string& text) {
  T v{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// Checked before the store is touched, so that a mistyped command changes nothing on disk.
std::optional<PrefsStore::Value> parseTyped(const std::string& type, const std::string& value, std::string& problem) {
  if (type == "int") {
    if (const auto v = parseWhole<int>(value)) return *v;
    problem = "\"" + value + "\" is not an int (a whole number from -2147483648 to 2147483647)";
  } else if (type == "float") {
    if (const auto v = parseWhole<float>(value); v && std::isfinite(*v)) return *v;
    problem = "\"" + value + "\" is not a finite float";
  } else if (type == "text") {
    return value;
  } else {
    problem = "unknown type \"" + type + "\" (use int, float or text)";
  }
  return std::nullopt;
}

void setValue(PrefsStore& store, const std::string& key, PrefsStore::Value value) {
  switch (static_cast<PrefsStore::Type>(value.index())) {
    case PrefsStore::Type::Int: store.setInt(key, std::get<int>(value)); break;
    case PrefsStore::Type::Float: store.setFloat(key, std::get<float>(value)); break;
    case PrefsStore::Type::Text: store.setText(key, std::move(std::get<std::string>(value))); break;
  }
}

struct CommandShape {
  const char* name;
  size_t operands;
  const char* takes;
};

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
    newValue = parseTyped(operands[1], operands[2], problem);
    if (!newValue) return usageError(err, problem);
  }

  PrefsStore store((dataDir.empty() ? defaultDataDir() : dataDir) / kPrefsFileName);
  store.onReport = [&err](const std::string& text) { err << "wildtrails prefs: " << text << "\n"; };
  store.load();

  if (command == "list") {
    for (const auto& e : store.entries()) {
      static constexpr const char* kTypeNames[] = {"int", "float", "text"};
      out << e.key << ' ' << kTypeNames[static_cast<int>(e.type())] << ' ' << formatValue(e.value) << '\n';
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
    out << formatValue(e->value) << '\n';
    return 0;
  }
  if (command == "set") {
    setValue(store, key, std::move(*newValue));
    return store.save() ? 0 : 1;
  }
  if (!store.hasKey(key)) {
    err << "wildtrails prefs: no key \"" << key << "\"\n";
    return 1;
  }
  store.deleteKey(key);
  return store.save() ? 0 : 1;
}

}  // namespace wt
