#pragma once
// The component types that scene and template files may name, each with its field
// description. Engine and game each register their own types at start-up.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Runtime.h"
#include "engine/core/TypeNames.h"
#include "engine/scene/Fields.h"

namespace wt {

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    Fields fields;
  };

  static ComponentRegistry& global();

  // T needs a default constructor and `static void describe(Fields&)`.
  template <class T>
  void add(const std::string& name) {
    Entry e;
    e.name = name;
    e.create = [] { return std::make_unique<T>(); };
    T::describe(e.fields);
    entries_[name] = std::move(e);
    setRegisteredTypeName(typeid(T), name);
  }

  const Entry* find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries_;
};

}  // namespace wt
