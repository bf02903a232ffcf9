/*
 * Lets a component field hold a template path: the codec reads it from JSON and writes it back,
 * and the spawn shorthand passes it on to the scene manager.
 */
#pragma once
// A template named by a field ("templates/broken_tree.json"); checked to exist at load.
#include <string>

#include "engine/scene/Content.h"
#include "engine/scene/Fields.h"

namespace wt {

struct TemplateRef {
  std::string path;
  bool empty() const { return path.empty(); }
};

template <>
struct FieldCodec<TemplateRef> {
  static constexpr const char* kType = "template";
  static void read(const nlohmann::json& j, TemplateRef& v, const LoadContext& ctx) {
    // Null means no template, so the existence check is skipped.
    if (j.is_null()) {
      v.path.clear();
      return;
    }
    if (!j.is_string()) ctx.fail("expected a template path");
    v.path = j.get<std::string>();
    if (!ctx.content().exists(v.path)) ctx.fail("no such template \"" + v.path + "\"");
  }
  static nlohmann::json write(const TemplateRef& v) { return v.path; }
};

}  // namespace wt
