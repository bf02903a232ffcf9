#pragma once
// The world's collision volumes and rigid bodies: add and move them, advance the simulation in
// fixed sub-steps and read back the contacts that began, continued and ended. It knows nothing of
// scene objects; every body carries the caller's userId so the glue can find its owner again.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace wt {

// A body's handle. A removed body's id never names another body: slots are reused with a new
// generation, so a stale id reads as "not in the world".
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0 for the empty id
  bool empty() const { return generation == 0; }
  bool operator==(const BodyId&) const = default;
};

enum class MotionKind : uint8_t {
  Static,     ///< never moves unless teleported; collides with everything that moves
  Kinematic,  ///< moved only by setTransform; pushes dynamic bodies, is never pushed
  Dynamic,    ///< moved by gravity and contacts
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Cylinder, TriangleMesh, HeightField };

// A regular grid of heights in the body's frame. Heights are row-major (row along +Z, column
// along +X): heights[row * columns + column] is the height above origin.y of the point
// origin + (column * cellSize, ·, row * cellSize).
struct HeightFieldDesc {
  int columns = 0;              ///< samples along X. [Limit: >= 2]
  int rows = 0;                 ///< samples along Z. [Limit: >= 2]
  float cellSize = 1.f;         ///< distance between samples. [m, > 0]
  std::vector<float> heights;   ///< columns * rows samples. [m]
  glm::vec3 origin{0.f};        ///< corner of sample (0, 0) at height 0, in the body's frame. [m]
};

// The volume's geometry. Only the fields of the chosen kind are read. Triangle meshes and height
// fields are for static and kinematic bodies (a dynamic body needs a convex shape); as trigger
// volumes they report only while something touches their surface.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};      ///< Box. [m, each > 0]
  float radius = 0.5f;              ///< Sphere, Capsule, Cylinder. [m, > 0]
  float height = 2.f;               ///< Capsule (tip to tip) and Cylinder, along local Y. [m, > 0; a capsule >= 2 * radius]
  std::vector<glm::vec3> vertices;  ///< TriangleMesh. [m]
  std::vector<uint32_t> indices;    ///< TriangleMesh: three per triangle. [Limit: < vertices.size()]
  HeightFieldDesc heightField;      ///< HeightField

  static ShapeDesc box(glm::vec3 halfExtents);
  static ShapeDesc sphere(float radius);
  static ShapeDesc capsule(float radius, float height);
  static ShapeDesc cylinder(float radius, float height);
  static ShapeDesc triangleMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
  static ShapeDesc heights(HeightFieldDesc field);
};

struct BodyDesc {
  ShapeDesc shape;
  glm::vec3 shapeOffset{0.f};          ///< shape centre in the body's frame. [m]
  glm::vec3 position{0.f};             ///< body frame in the world. [m]
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  MotionKind motion = MotionKind::Static;
  float mass = 1.f;                    ///< Dynamic only. [kg, > 0]
  bool gravity = true;                 ///< Dynamic only
  bool lockRotationX = false;          ///< a character keeps upright by locking X and Z
  bool lockRotationY = false;
  bool lockRotationZ = false;
  float friction = 0.5f;               ///< [Limit: >= 0]
  bool isTrigger = false;              ///< reports enter/stay/exit, never pushes or is pushed
  bool enabled = true;                 ///< a disabled body is out of the world: no contact, no query hit
  uint64_t userId = 0;                 ///< the owner, handed back in contact events
  uint32_t ignoreGroup = 0;            ///< bodies sharing a non-zero group never touch each other
  uint32_t layers = 1;                 ///< bits matched against a query's layer mask
};

enum class ContactKind : uint8_t {
  CollisionBegin, CollisionStay, CollisionEnd,
  TriggerEnter, TriggerStay, TriggerExit,
};

// One touching pair in one step() call. When otherRemoved is set, `a` is the surviving body and
// `b` the removed one: its id no longer resolves and userB only says whom it belonged to.
struct ContactEvent {
  ContactKind kind = ContactKind::CollisionBegin;
  BodyId a, b;
  uint64_t userA = 0, userB = 0;
  bool otherRemoved = false;
};

struct RayHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float fraction = 0.f;  ///< along from → to. [0, 1]
  BodyId body;
  uint64_t userId = 0;
};

// Which bodies a query sees. Disabled bodies are never seen.
struct QueryFilter {
  uint32_t layerMask = ~0u;     ///< a body is seen when (body.layers & layerMask) != 0
  bool includeTriggers = false;
};

struct PhysicsSettings {
  glm::vec3 gravity{0.f, -9.81f, 0.f};  ///< [m/s²]
  float fixedStep = 1.f / 60.f;         ///< sub-step length. [s, > 0]
  int maxSubSteps = 5;                  ///< per step() call; time beyond that is dropped. [Limit: >= 1]
  float touchDistance = 0.01f;          ///< surfaces closer than this count as touching. [m, >= 0]
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Throws std::invalid_argument for a shape that cannot be built (see the limits above).
  BodyId addBody(const BodyDesc& desc);
  // Ends the body's contacts: each partner gets an End/Exit with otherRemoved in the next step's
  // events. A stale or empty id is ignored.
  void removeBody(BodyId id);
  bool contains(BodyId id) const;
  uint64_t userId(BodyId id) const;  ///< 0 for a stale id
  size_t bodyCount() const;

  // Setters on a stale id do nothing; getters return defaults.
  // Disabling ends the body's contacts: their End/Exit events come in the next step's events and
  // are the last to name it until it is enabled again (then touching partners begin anew).
  void setEnabled(BodyId id, bool enabled);
  bool isEnabled(BodyId id) const;
  // Ends the body's contacts like disabling does; touching partners begin again with the new kind.
  void setTrigger(BodyId id, bool isTrigger);
  // Throws std::invalid_argument when making a triangle mesh or height field dynamic.
  void setMotion(BodyId id, MotionKind motion);
  MotionKind motion(BodyId id) const;
  void setGravityEnabled(BodyId id, bool enabled);
  // Teleports the body frame. A dynamic body keeps its vertical velocity (gravity goes on pulling
  // it to the ground) and loses its horizontal and angular velocity; a kinematic body pushes what
  // it moves into as if it had travelled there during the next sub-step.
  void setTransform(BodyId id, glm::vec3 position, glm::quat rotation);
  glm::vec3 position(BodyId id) const;
  glm::quat rotation(BodyId id) const;
  void setLinearVelocity(BodyId id, glm::vec3 velocity);  ///< dynamic bodies only
  glm::vec3 linearVelocity(BodyId id) const;

  // Advances by dt seconds of scaled time in whole fixed sub-steps; the remainder waits for the
  // next call, so dt 0 (time scale 0) runs nothing. Replaces events(): first the End/Exit events
  // of bodies disabled or removed since the last call, then, if at least one sub-step ran, one
  // event per pair that touched during any of them or touched at the previous sub-stepped call.
  void step(float dt);
  // Valid until the next step(). Adding, removing or changing bodies while going through the list
  // is safe; their consequences show in the next step's events, and the list itself is left as
  // it was, so check each event with isLive() before handing it on.
  const std::vector<ContactEvent>& events() const;
  // False once a body the event is for has been removed, or disabled before its begin or stay
  // was handed on (its end comes with the next step).
  bool isLive(const ContactEvent& e) const;

  // Closest hit on the segment from → to.
  std::optional<RayHit> raycast(glm::vec3 from, glm::vec3 to, const QueryFilter& filter = {}) const;
  // Bodies overlapping the volume, each once, written to `out` (cleared first).
  void overlapSphere(glm::vec3 center, float radius, std::vector<BodyId>& out,
                     const QueryFilter& filter = {}) const;
  void overlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation, std::vector<BodyId>& out,
                  const QueryFilter& filter = {}) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace wt

// Budget: a full level — 300 static props on a 200 m height field, 40 moving kinematic capsules
// and one dynamic character — costs about 0.25 ms per 1/60 s step on one core, against 1 ms
// allowed (bench/physics_bench.cpp). Kinematic capsules resting on the terrain are most of it.
//
// Contacts between two static bodies are never looked for. Kinematic–static and
// kinematic–kinematic pairs are detected and reported but never pushed apart, as are trigger pairs.
