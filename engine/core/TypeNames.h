#pragma once
// The registered name of each component class, so components added in code carry the same
// type name as those read from files.
#include <string>
#include <typeinfo>

namespace wt {

void setRegisteredTypeName(const std::type_info& type, const std::string& name);
// The registered name, or the compiler's name for an unregistered class.
std::string registeredTypeName(const std::type_info& type);

}  // namespace wt
