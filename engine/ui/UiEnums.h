#pragma once
// Scene-file names for the renderer's text and fill enumerations that UI fields use.
#include "engine/render/Canvas2D.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/NamedEnum.h"

namespace wt {

template <>
struct EnumNames<TextAlign> {
  static constexpr const char* kNames[] = {"left", "center", "right"};
};
template <>
struct FieldCodec<TextAlign> : NamedEnumCodec<TextAlign> {};

template <>
struct EnumNames<TextVerticalAlign> {
  static constexpr const char* kNames[] = {"top", "middle", "bottom"};
};
template <>
struct FieldCodec<TextVerticalAlign> : NamedEnumCodec<TextVerticalAlign> {};

template <>
struct EnumNames<FillMethod> {
  static constexpr const char* kNames[] = {"none", "horizontal", "radial"};
};
template <>
struct FieldCodec<FillMethod> : NamedEnumCodec<FillMethod> {};

}  // namespace wt
