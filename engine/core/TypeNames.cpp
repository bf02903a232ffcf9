/*
 * Keeps one process-wide table from C++ type to registered name.
 */
#include "engine/core/TypeNames.h"

#include <typeindex>
#include <unordered_map>

namespace wt {

namespace {
std::unordered_map<std::type_index, std::string>& names() {
  // Built on first use, so it is ready even for calls during static initialization.
  static std::unordered_map<std::type_index, std::string> n;
  return n;
}
}  // namespace

void setRegisteredTypeName(const std::type_info& type, const std::string& name) { names()[type] = name; }

std::string registeredTypeName(const std::type_info& type) {
  auto it = names().find(type);
  return it == names().end() ? std::string(type.name()) : it->second;
}

}  // namespace wt
