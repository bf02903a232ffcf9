#pragma once
// Field descriptions: each component class lists its fields and the operations scene
// controls may call, once, in a static describe(Fields&). The scene loader reads fields
// through these descriptions (checking every name and type), and the automation dump
// writes them back.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace wt {

class Content;
class Runtime;

// A load problem, already carrying the file, object path, component and field it concerns.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a field reader needs: where it is (for errors), how to resolve object paths of the
// file being loaded, and the content folders.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual SceneObject* resolvePath(std::string_view path) const = 0;
  virtual Content& content() const = 0;
  virtual Runtime& runtime() const = 0;
  // Throws SceneError prefixed with the file, object, component and field being read.
  [[noreturn]] virtual void fail(const std::string& problem) const = 0;
};

// Per-type reading and writing of field values. Specialise for new field types.
template <class V, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static constexpr const char* kType = "bool";
  static void read(const nlohmann::json& j, bool& v, const LoadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected a bool");
    v = j.get<bool>();
  }
  static nlohmann::json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<int> {
  static constexpr const char* kType = "int";
  static void read(const nlohmann::json& j, int& v, const LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("expected an integer");
    const auto n = j.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) ctx.fail("integer out of range");
    v = static_cast<int>(n);
  }
  static nlohmann::json write(const int& v) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kType = "enum";
  static void read(const nlohmann::json& j, E& v, const LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("expected an integer (enumeration value)");
    v = static_cast<E>(j.get<int>());
  }
  static nlohmann::json write(const E& v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<float> {
  static constexpr const char* kType = "float";
  static void read(const nlohmann::json& j, float& v, const LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    v = j.get<float>();
  }
  static nlohmann::json write(const float& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kType = "text";
  static void read(const nlohmann::json& j, std::string& v, const LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a text");
    v = j.get<std::string>();
  }
  static nlohmann::json write(const std::string& v) { return v; }
};

template <int N>
void readFloats(const nlohmann::json& j, float* out, const LoadContext& ctx) {
  if (!j.is_array() || j.size() != N) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
    out[i] = j[i].get<float>();
  }
}

template <>
struct FieldCodec<glm::vec2> {
  static constexpr const char* kType = "vec2";
  static void read(const nlohmann::json& j, glm::vec2& v, const LoadContext& ctx) { readFloats<2>(j, &v.x, ctx); }
  static nlohmann::json write(const glm::vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<glm::vec3> {
  static constexpr const char* kType = "vec3";
  static void read(const nlohmann::json& j, glm::vec3& v, const LoadContext& ctx) { readFloats<3>(j, &v.x, ctx); }
  static nlohmann::json write(const glm::vec3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldCodec<glm::vec4> {
  static constexpr const char* kType = "vec4";
  static void read(const nlohmann::json& j, glm::vec4& v, const LoadContext& ctx) { readFloats<4>(j, &v.x, ctx); }
  static nlohmann::json write(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

// The object at a path of the file being read ("UI/HUD/HitButton"); null for a JSON null.
inline SceneObject* resolveObjectPath(const nlohmann::json& j, const LoadContext& ctx) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) ctx.fail("expected an object path");
  SceneObject* o = ctx.resolvePath(j.get<std::string>());
  if (!o) ctx.fail("dangling reference \"" + j.get<std::string>() + "\"");
  return o;
}

// A reference to a scene object by its path in the same file, or null.
template <>
struct FieldCodec<Ref<SceneObject>> {
  static constexpr const char* kType = "object";
  static void read(const nlohmann::json& j, Ref<SceneObject>& v, const LoadContext& ctx) {
    v = resolveObjectPath(j, ctx);
  }
  static nlohmann::json write(const Ref<SceneObject>& v) {
    SceneObject* o = v.get();
    return o ? nlohmann::json(o->path()) : nlohmann::json(nullptr);
  }
};

// A reference to a component of type C on the object at a path.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr const char* kType = "component";
  static void read(const nlohmann::json& j, Ref<C>& v, const LoadContext& ctx) {
    SceneObject* o = resolveObjectPath(j, ctx);
    C* c = o ? o->get<C>() : nullptr;
    if (o && !c) ctx.fail("object \"" + j.get<std::string>() + "\" has no " + registeredTypeName(typeid(C)));
    v = c;
  }
  static nlohmann::json write(const Ref<C>& v) {
    C* c = v.get();
    return c ? nlohmann::json(c->object().path()) : nlohmann::json(nullptr);
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static constexpr const char* kType = "array";
  static void read(const nlohmann::json& j, std::vector<V>& v, const LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<V>::read(j[i], v[i], ctx);
  }
  static nlohmann::json write(const std::vector<V>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : v) out.push_back(FieldCodec<V>::write(e));
    return out;
  }
};

struct FieldDesc {
  std::string name;
  std::string type;
  std::function<void(Component&, const nlohmann::json&, const LoadContext&)> read;
  std::function<nlohmann::json(const Component&)> write;
  // Ref fields learn their own name so a missing reference can be reported by field.
  std::function<void(Component&)> nameRefs;
};

struct OpDesc {
  std::string name;
  bool takesInt = false;
  std::function<void(Component&, int)> call;
};

namespace detail {
template <class V>
void nameRef(V&, const char*) {}
template <class T>
void nameRef(Ref<T>& r, const char* name) {
  r.setFieldName(name);
}
template <class T>
void nameRef(std::vector<Ref<T>>& v, const char* name) {
  for (auto& r : v) r.setFieldName(name);
}
}  // namespace detail

class Fields {
 public:
  template <class C, class V>
  Fields& field(const char* name, V C::*member) {
    FieldDesc d;
    d.name = name;
    d.type = FieldCodec<V>::kType;
    d.read = [member, name](Component& c, const nlohmann::json& j, const LoadContext& ctx) {
      V& v = static_cast<C&>(c).*member;
      FieldCodec<V>::read(j, v, ctx);
      detail::nameRef(v, name);
    };
    d.write = [member](const Component& c) { return FieldCodec<V>::write(static_cast<const C&>(c).*member); };
    d.nameRefs = [member, name](Component& c) { detail::nameRef(static_cast<C&>(c).*member, name); };
    fields_.push_back(std::move(d));
    return *this;
  }

  template <class C>
  Fields& op(const char* name, void (C::*fn)()) {
    ops_.push_back({name, false, [fn](Component& c, int) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  template <class C>
  Fields& op(const char* name, void (C::*fn)(int)) {
    ops_.push_back({name, true, [fn](Component& c, int arg) { (static_cast<C&>(c).*fn)(arg); }});
    return *this;
  }

  const FieldDesc* findField(std::string_view name) const {
    for (const auto& f : fields_) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
  const OpDesc* findOp(std::string_view name) const {
    for (const auto& o : ops_) {
      if (o.name == name) return &o;
    }
    return nullptr;
  }
  const std::vector<FieldDesc>& fields() const { return fields_; }
  const std::vector<OpDesc>& ops() const { return ops_; }

 private:
  std::vector<FieldDesc> fields_;
  std::vector<OpDesc> ops_;
};

}  // namespace wt
