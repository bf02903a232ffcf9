#pragma once
// Field codecs for enumerations written by name in scene files ("center", "radial"), so a
// designer never has to remember what 2 meant. Specialise EnumNames<E> with the names in
// enumerator order, then derive FieldCodec<E> from NamedEnumCodec<E>.
#include <iterator>
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

template <class E>
struct EnumNames;  // static constexpr const char* kNames[] = {...}; index = enumerator value

// The index of the name `j` holds among `names`; fails the load listing the choices otherwise.
int readEnumName(const nlohmann::json& j, const LoadContext& ctx, const char* const* names, int count);

template <class E>
struct NamedEnumCodec {
  static constexpr const char* kType = "name";
  static void read(const nlohmann::json& j, E& v, const LoadContext& ctx) {
    constexpr int count = static_cast<int>(std::size(EnumNames<E>::kNames));
    v = static_cast<E>(readEnumName(j, ctx, EnumNames<E>::kNames, count));
  }
  static nlohmann::json write(const E& v) {
    constexpr int count = static_cast<int>(std::size(EnumNames<E>::kNames));
    const int i = static_cast<int>(v);
    return i >= 0 && i < count ? nlohmann::json(EnumNames<E>::kNames[i]) : nlohmann::json(i);
  }
};

}  // namespace wt
