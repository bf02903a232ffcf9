/*
 * Reads, writes and runs the listeners that scene files bind to component operations. Reading
 * checks the object, component, operation and argument at load time and stores a pointer to the
 * operation's description. Invoking then needs to find just the live component, by type name,
 * before making the call through that pointer.
 */
#include "engine/scene/Listener.h"

#include "engine/core/Runtime.h"
#include "engine/scene/ComponentRegistry.h"

namespace wt {

namespace {
// The first live match wins when an object has several components of the type.
Component* componentOfType(SceneObject& o, const std::string& type) {
  for (auto& c : o.components()) {
    if (c->alive() && c->typeName() == type) return c.get();
  }
  return nullptr;
}
}  // namespace

void Listener::invoke() const {
  SceneObject* o = target.get();
  if (!o || !op) return;
  Component* c = componentOfType(*o, component);
  if (!c) {
    o->runtime().log().error("listener: object \"" + o->path() + "\" has no component \"" + component + "\"");
    return;
  }
  // Run through guarded() with the component and operation name.
  o->runtime().guarded(c, operation.c_str(), [&] { op->call(*c, argument); });
}

void FieldCodec<Listener>::read(const nlohmann::json& j, Listener& v, const LoadContext& ctx) {
  if (!j.is_object()) ctx.fail("expected a listener {\"object\", \"component\", \"op\", \"arg\"}");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "object" && it.key() != "component" && it.key() != "op" && it.key() != "arg") {
      ctx.fail("listener has unknown key \"" + it.key() + "\"");
    }
  }
  if (!j.contains("object") || !j["object"].is_string() || !j.contains("component") ||
      !j["component"].is_string() || !j.contains("op") || !j["op"].is_string()) {
    ctx.fail("listener needs \"object\", \"component\" and \"op\" texts");
  }
  const std::string path = j["object"].get<std::string>();
  SceneObject* o = ctx.resolvePath(path);
  if (!o) ctx.fail("listener: dangling reference \"" + path + "\"");
  v.target = o;
  v.component = j["component"].get<std::string>();
  v.operation = j["op"].get<std::string>();
  const auto* entry = ComponentRegistry::global().find(v.component);
  if (!entry) ctx.fail("listener: unknown component \"" + v.component + "\"");
  bool present = false;
  // The component must already be on the object, which holds because SceneBuilder reads fields
  // after all objects and components are made.
  for (auto& c : o->components()) present = present || c->typeName() == v.component;
  if (!present) ctx.fail("listener: object \"" + path + "\" has no component \"" + v.component + "\"");
  // Points into the registry's own entry, so the type must not be registered again while listeners
  // hold it.
  v.op = entry->fields.findOp(v.operation);
  if (!v.op) ctx.fail("listener: \"" + v.component + "\" has no operation \"" + v.operation + "\"");
  const bool hasArg = j.contains("arg");
  if (hasArg && !j["arg"].is_number_integer()) ctx.fail("listener: \"arg\" must be an integer");
  // Rejects both mismatches: an integer operation without "arg" and a plain operation with one.
  if (v.op->takesInt != hasArg) {
    ctx.fail("listener: operation \"" + v.operation + (v.op->takesInt ? "\" needs an integer \"arg\"" : "\" takes no \"arg\""));
  }
  v.argument = hasArg ? j["arg"].get<int>() : 0;
}

nlohmann::json FieldCodec<Listener>::write(const Listener& v) {
  nlohmann::json j;
  SceneObject* o = v.target.get();
  j["object"] = o ? nlohmann::json(o->path()) : nlohmann::json(nullptr);
  j["component"] = v.component;
  j["op"] = v.operation;
  // Left out for plain operations, since read() would refuse it there.
  if (v.op && v.op->takesInt) j["arg"] = v.argument;
  return j;
}

}  // namespace wt
