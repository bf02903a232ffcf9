#pragma once
// A click listener bound in a scene file: an object, a component type on it and one of that
// type's described operations, with an optional integer argument.
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"

namespace wt {

struct Listener {
  Ref<SceneObject> target;
  std::string component;
  std::string operation;
  int argument = 0;
  const OpDesc* op = nullptr;

  // Calls the operation; a target that is gone, or an operation that fails, is logged.
  void invoke() const;
};

template <>
struct FieldCodec<Listener> {
  static constexpr const char* kType = "listener";
  static void read(const nlohmann::json& j, Listener& v, const LoadContext& ctx);
  static nlohmann::json write(const Listener& v);
};

}  // namespace wt
