/*
 * Turns a name read from JSON into its index in a list of names, or fails the load with a message
 * that quotes the choices.
 */
#include "engine/ui/NamedEnum.h"

namespace wt {

int readEnumName(const nlohmann::json& j, const LoadContext& ctx, const char* const* names, int count) {
  std::string choices;
  for (int i = 0; i < count; ++i) choices += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
  // fail() throws, so the get below only meets a string.
  if (!j.is_string()) ctx.fail("expected one of " + choices);
  const std::string name = j.get<std::string>();
  for (int i = 0; i < count; ++i) {
    if (name == names[i]) return i;
  }
  ctx.fail("unknown value \"" + name + "\"; expected one of " + choices);
  return 0;  // not reached: fail() throws
}

}  // namespace wt
