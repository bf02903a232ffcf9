// The glow that marks what the tool in hand would break: only the right kind, the nearest in
// reach in front of the character, and it moves on when the tool changes.
#include <gtest/gtest.h>

#include "MiniLevel.h"
#include "engine/render/MeshAccent.h"
#include "game/world/StrikeHighlight.h"

namespace wt {
namespace {

using nlohmann::json;

struct Mark {
  int tool;         // change-tool presses: 0 none, 1 the axe, 2 the hammer, 3 none again
  float x, z;       // where the character stands
  float heading;    // 0 faces -Z, towards the props
  const char* marked;  // the name of the prop that glows, or ""
};

void PrintTo(const Mark& m, std::ostream* os) {
  *os << "tool " << m.tool << " at (" << m.x << ", " << m.z << ") heading " << m.heading;
}

class Marking : public test::MiniLevel, public ::testing::WithParamInterface<Mark> {
 protected:
  // A rock nearer than the tree, a crate beside them, a rock out of reach.
  void SetUp() override {
    build(json::array({
        {{"name", "Marker"}, {"components", {{{"type", "StrikeHighlight"}}}}},
        {{"template", "templates/props/tree.json"}, {"name", "Tree"}, {"position", {0, 0, -2.0}}},
        {{"template", "templates/props/rock.json"}, {"name", "NearRock"}, {"position", {0.8, 0, -1.2}}},
        {{"template", "templates/props/crate.json"}, {"name", "Crate"}, {"position", {-1.0, 0, -1.9}}},
        {{"template", "templates/props/rock.json"}, {"name", "FarRock"}, {"position", {0, 0, -9}}},
    }));
    marker = find("Marker")->get<StrikeHighlight>();
  }
  std::string markedName() const { return marker->marked() ? marker->marked()->name() : ""; }
  float glowOf(const std::string& name) {
    const MeshAccent* a = find(name)->get<MeshAccent>();
    return a ? a->glow : 0.f;
  }
  StrikeHighlight* marker = nullptr;
};

TEST_P(Marking, TheNearestThingTheToolBreaksGlows) {
  const Mark& m = GetParam();
  changeTool(m.tool);
  place(m.x, m.z, m.heading);
  seconds(0.5f);
  EXPECT_EQ(markedName(), m.marked);
  for (const char* name : {"Tree", "NearRock", "Crate", "FarRock"}) {
    if (name == std::string(m.marked)) EXPECT_GT(glowOf(name), 0.9f) << name;
    else EXPECT_EQ(glowOf(name), 0.f) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, Marking,
                         ::testing::Values(Mark{0, 0, 0, 0, ""},           // empty hand
                                           Mark{1, 0, 0, 0, "Tree"},       // the axe passes the nearer rock
                                           Mark{2, 0, 0, 0, "NearRock"},       // the hammer: rock before crate
                                           Mark{2, -1.0, -0.6, 0, "Crate"},  // ...unless the crate is nearer
                                           Mark{3, 0, 0, 0, ""},           // the tool put away
                                           Mark{1, 0, 0, 180, ""},         // the tree behind the back
                                           Mark{1, 0, 3, 0, ""},           // the tree out of reach
                                           Mark{2, 0, -6.5, 0, "FarRock"}));

TEST_F(Marking, TheGlowMovesOnWithTheTool) {
  changeTool(1);
  seconds(0.5f);
  ASSERT_EQ(markedName(), "Tree");
  changeTool(1);  // the hammer
  seconds(0.5f);
  EXPECT_EQ(markedName(), "NearRock");
  EXPECT_EQ(glowOf("Tree"), 0.f);
  EXPECT_GT(glowOf("NearRock"), 0.9f);
}

}  // namespace
}  // namespace wt
