// Contact events as the game's components receive them: collision and trigger hooks on both
// objects, through moving, switching volumes off and on, hiding objects and destroying them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

#include "WorldTestSupport.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeVolumes.h"

namespace wt {
namespace {

using test::ContactLog;

struct PairCase {
  const char* name;
  bool dynamicMover;  // a RigidBody (no gravity) instead of a volume moved by its transform
  bool trigger;       // on the target
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class ContactTable : public ::testing::TestWithParam<PairCase> {};

// Each row: what happens before a frame, then what each object's components are told in it.
// The words are written for a solid pair; a trigger pair gets enter / inside / exit.
TEST_P(ContactTable, EachObjectIsToldInOrderExactlyOnce) {
  const PairCase& c = GetParam();
  test::WorldSystems w;
  Runtime& rt = w.world.runtime;

  SceneObject* mover = rt.createObject("Mover");
  if (c.dynamicMover) {
    auto* body = mover->add<RigidBody>();
    body->useGravity = false;
  }
  mover->add<SphereVolume>()->radius = 0.5f;
  auto* moverLog = mover->add<ContactLog>();

  SceneObject* target = rt.createObject("Target");
  target->setTag("tree");
  target->setPosition({0.8f, 0.f, 0.f});
  auto* box = target->add<BoxVolume>();
  box->isTrigger = c.trigger;
  auto* targetLog = target->add<ContactLog>();

  const glm::vec3 touching{0.f}, apart{-3.f, 0.f, 0.f};
  glm::vec3 at = apart;
  mover->setPosition(at);
  w.world.frames(1);  // the bodies are made
  auto* moverVolume = mover->get<SphereVolume>();
  struct Row {
    const char* action;
    std::function<void()> act;
    const char* mover;
    const char* target;
  };
  const std::vector<Row> rows = {
      {"touch", [&] { at = touching; }, "begin Target", "begin Mover"},
      {"hold", [] {}, "stay Target", "stay Mover"},
      {"move apart", [&] { at = apart; }, "end Target", "end Mover"},
      {"stay apart", [] {}, "", ""},
      {"move back", [&] { at = touching; }, "begin Target", "begin Mover"},
      {"switch the volume off", [&] { moverVolume->setEnabled(false); }, "end Target", "end Mover"},
      {"off, overlapping", [] {}, "", ""},
      {"off, overlapping", [] {}, "", ""},
      {"switch it on", [&] { moverVolume->setEnabled(true); }, "begin Target", "begin Mover"},
      {"hide the mover", [&] { mover->setActive(false); }, "", "end Mover"},
      {"hidden", [] {}, "", ""},
      {"show it", [&] { mover->setActive(true); }, "begin Target", "begin Mover"},
      {"hold", [] {}, "stay Target", "stay Mover"},
      {"destroy the target", [&] { rt.destroyNow(target); }, "end Target", ""},
      {"gone", [] {}, "", ""},
  };
  const std::map<std::string, std::string> triggerWords = {{"begin", "enter"}, {"stay", "inside"}, {"end", "exit"}};
  auto expected = [&](std::string words) {
    if (!c.trigger || words.empty()) return words;
    const size_t space = words.find(' ');
    return triggerWords.at(words.substr(0, space)) + words.substr(space);
  };

  bool targetAlive = true;
  for (const Row& row : rows) {
    row.act();
    if (std::string(row.action) == "destroy the target") targetAlive = false;
    mover->setPosition(at);  // the mover is carried by its transform every frame
    w.world.frames(1);
    EXPECT_EQ(moverLog->take(), expected(row.mover)) << "mover after \"" << row.action << "\"";
    if (targetAlive) {
      EXPECT_EQ(targetLog->take(), expected(row.target)) << "target after \"" << row.action << "\"";
    }
  }
  // The destroyed target's stand-in still says what it was.
  ASSERT_FALSE(moverLog->otherTags.empty());
  EXPECT_EQ(moverLog->otherTags.back(), "tree");
}

INSTANTIATE_TEST_SUITE_P(Pairs, ContactTable,
                         ::testing::Values(PairCase{"MovedVolumeSolid", false, false},
                                           PairCase{"MovedVolumeTrigger", false, true},
                                           PairCase{"RigidBodySolid", true, false},
                                           PairCase{"RigidBodyTrigger", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A disabled component hears nothing; the enabled one beside it hears everything.
TEST(ContactDelivery, SkipsDisabledComponents) {
  test::WorldSystems w;
  Runtime& rt = w.world.runtime;
  SceneObject* a = rt.createObject("A");
  a->add<SphereVolume>();
  SceneObject* b = rt.createObject("B");
  b->setPosition({0.5f, 0.f, 0.f});
  b->add<BoxVolume>();
  auto* deaf = b->add<ContactLog>();
  auto* hearing = b->add<ContactLog>();
  deaf->setEnabled(false);
  w.world.frames(1);
  a->setPosition({0.1f, 0.f, 0.f});  // a moved volume: kinematic from now on
  w.world.frames(3);
  EXPECT_EQ(deaf->take(), "");
  EXPECT_EQ(hearing->take(), "begin A,stay A,stay A");
}

// The tool in a character's hand: its box is switched on for half a second against a tree. The
// tree is told once that the axe came, every step that it stays and once that it left; the axe is
// told the same of the tree; the character never touches its own axe.
TEST(ContactDelivery, ToolSwitchedOnForHalfASecondHitsTheTreeOnce) {
  test::WorldSystems w;
  Runtime& rt = w.world.runtime;
  SceneObject* ground = rt.createObject("Ground");
  ground->setPosition({0.f, -0.5f, 0.f});
  ground->add<BoxVolume>()->size = {20.f, 1.f, 20.f};

  SceneObject* player = rt.createObject("Player");
  player->setTag("Player");
  player->setPosition({0.f, 0.02f, 0.f});
  auto* body = player->add<RigidBody>();
  body->mass = 70.f;
  body->freezeRotationX = body->freezeRotationZ = true;
  auto* capsule = player->add<CapsuleVolume>();
  capsule->radius = 0.4f;
  capsule->height = 1.8f;
  capsule->center = {0.f, 0.9f, 0.f};
  auto* playerLog = player->add<ContactLog>();
  SceneObject* hand = rt.createObject("Hand", player);
  hand->setLocalPosition({0.f, 1.f, -0.6f});
  SceneObject* axe = rt.createObject("Axe", hand);
  axe->setTag("axe");
  auto* blade = axe->add<BoxVolume>();
  blade->size = {0.2f, 0.6f, 0.8f};
  blade->setEnabled(false);
  auto* axeLog = axe->add<ContactLog>();

  SceneObject* tree = rt.createObject("Tree");
  tree->setTag("tree");
  tree->setPosition({0.f, 1.f, -1.2f});
  tree->add<BoxVolume>()->size = {0.5f, 2.f, 0.5f};
  auto* treeLog = tree->add<ContactLog>();

  w.world.frames(30);  // the character settles on the ground
  playerLog->take();
  blade->setEnabled(true);
  for (int i = 0; i < 30; ++i) {
    // The swing moves the hand a little every frame, as the hit animation does.
    hand->setLocalPosition({0.f, 1.f, -0.6f - 0.002f * float(i)});
    w.world.frames(1);
  }
  blade->setEnabled(false);
  w.world.frames(30);

  EXPECT_EQ(treeLog->count("begin Axe"), 1);
  EXPECT_EQ(treeLog->count("end Axe"), 1);
  EXPECT_GE(treeLog->count("stay Axe"), 28);
  EXPECT_EQ(treeLog->otherTags.front(), "axe");
  EXPECT_EQ(axeLog->count("begin Tree"), 1);
  EXPECT_EQ(axeLog->count("end Tree"), 1);
  for (const auto& e : playerLog->events) EXPECT_EQ(e.find("Axe"), std::string::npos) << e;
  for (const auto& e : axeLog->events) EXPECT_EQ(e.find("Player"), std::string::npos) << e;
}

}  // namespace
}  // namespace wt
