#pragma once
// Small helpers shared by the physics tests: building common bodies and reading a step's
// events for one pair as short words.
#include <string>

#include "engine/physics/PhysicsWorld.h"

namespace wt::test {

inline BodyDesc bodyOf(ShapeDesc shape, MotionKind motion, glm::vec3 position, uint64_t userId = 0) {
  BodyDesc d;
  d.shape = std::move(shape);
  d.motion = motion;
  d.position = position;
  d.userId = userId;
  return d;
}

inline const char* wordOf(ContactKind k) {
  switch (k) {
    case ContactKind::CollisionBegin: return "begin";
    case ContactKind::CollisionStay: return "stay";
    case ContactKind::CollisionEnd: return "end";
    case ContactKind::TriggerEnter: return "enter";
    case ContactKind::TriggerStay: return "inside";
    case ContactKind::TriggerExit: return "exit";
  }
  return "?";
}

// The last step's events between x and y, in order, comma separated; a removal shows as "end!"
// or "exit!".
inline std::string pairEvents(const PhysicsWorld& world, BodyId x, BodyId y) {
  std::string out;
  for (const ContactEvent& e : world.events()) {
    if (!((e.a == x && e.b == y) || (e.a == y && e.b == x))) continue;
    if (!out.empty()) out += ",";
    out += wordOf(e.kind);
    if (e.otherRemoved) out += "!";
  }
  return out;
}

}  // namespace wt::test
