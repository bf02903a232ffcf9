/*
 * Holds the one registry, built on the first call to global().
 */
#include "engine/scene/ComponentRegistry.h"

namespace wt {

ComponentRegistry& ComponentRegistry::global() {
  static ComponentRegistry registry;
  return registry;
}

}  // namespace wt
