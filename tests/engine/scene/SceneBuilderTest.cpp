// Scene and template files: building, references, templates, listeners, and every kind of
// malformed file stopping with one error that says where.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Content.h"
#include "engine/scene/Listener.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRef.h"
#include "support/TempDir.h"

namespace wt {
namespace {

// Checks that JSON scene and template files become live objects, and that a bad file ends in one
// SceneError with nothing built. Probe has one field of each kind a file may set here, plus two
// operations for listeners. The fixture writes the text to a temporary folder, reads it through
// Content and builds it into one Runtime, which the cases of a table share. Because Content caches
// what it has read, a table loop replaces it after each case. The last test drives the same files
// through SceneManager, where a requested load waits for the end of the frame.
class Probe : public Component {
 public:
  // The strings are the keys a file must use, and a key that is not registered here is refused as
  // an unknown field.
  static void describe(Fields& f) {
    f.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("flag", &Probe::flag)
        .field("target", &Probe::target)
        .field("targets", &Probe::targets)
        .field("peer", &Probe::peer)
        .field("pieces", &Probe::pieces)
        .field("onClick", &Probe::onClick);
    // A listener picks one of these by its "op". PokeWith takes an int, so a listener that names
    // it must also give "arg", while Poke is bound without one.
    f.op("Poke", &Probe::Poke).op("PokeWith", &Probe::PokeWith);
  }
  int count = 0;
  float speed = 0;
  std::string label;
  bool flag = false;
  Ref<SceneObject> target;
  std::vector<Ref<SceneObject>> targets;
  Ref<Probe> peer;
  TemplateRef pieces;
  std::vector<Listener> onClick;
  // Not registered in describe, so a file cannot set them. They record what the listeners did, and
  // -1 means PokeWith has not run.
  int pokes = 0, lastArg = -1;
  void Poke() { ++pokes; }
  void PokeWith(int a) { lastArg = a; }
};

class SceneBuilderTest : public ::testing::Test {
 protected:
  // The registry is global and outlives the fixture, so this adds the same name again for every
  // test in the process.
  void SetUp() override { ComponentRegistry::global().add<Probe>("Probe"); }
  // Each call overwrites the same path. A second load in one test needs a new Content first, or
  // the cached text of the earlier call would be built again.
  std::vector<SceneObject*> load(const std::string& text) {
    dir.write("scenes/T.json", text);
    return SceneBuilder(rt, content).loadFile("scenes/T.json");
  }
  // Catches SceneError and nothing else, so another exception type fails the test by itself. The
  // "(no error)" text contains none of the expected messages, so a load that wrongly succeeds
  // fails the comparison too.
  std::string errorOf(const std::string& text) {
    try {
      load(text);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "(no error)";
  }
  // Must stay above content: members are initialised in the order they are declared, and content
  // takes its root folder from dir.path().
  test::TempDir dir;
  Runtime rt;
  Content content{{dir.path()}};
};

TEST_F(SceneBuilderTest, BuildsObjectsFieldsReferencesAndTransforms) {
  // The target is written as a path from the template's own root, "Crate/Lid". The scene below
  // renames that root to "Crate1", which must not break the reference.
  dir.write("templates/crate.json", R"({"objects": [{"name": "Crate", "tag": "woodenCrade", "children": [
      {"name": "Lid", "position": [0, 1, 0]}],
      "components": [{"type": "Probe", "count": 1, "target": "Crate/Lid"}]}]})");
  auto roots = load(R"({"objects": [
    {"name": "World", "position": [1, 2, 3], "children": [
      {"name": "A", "rotation": [0, 90, 0], "scale": 2, "components": [
        {"type": "Probe", "count": 7, "speed": 1.5, "label": "hi", "flag": true, "target": "World/B",
         "targets": ["World/B", "World/A"], "peer": "World/B", "pieces": "templates/crate.json",
         "onClick": [{"object": "World/B", "component": "Probe", "op": "Poke"},
                     {"object": "World/B", "component": "Probe", "op": "PokeWith", "arg": 6}]}]},
      {"name": "B", "active": false, "components": [{"type": "Probe"}]},
      {"template": "templates/crate.json", "name": "Crate1", "position": [5, 0, 0],
       "components": [{"type": "Probe", "count": 2, "peer": "World/A"}]}
    ]}]})");
  ASSERT_EQ(roots.size(), 1u);
  SceneObject* a = roots[0]->findChild("A");
  SceneObject* b = roots[0]->findChild("B");
  ASSERT_TRUE(a && b);
  auto* p = a->get<Probe>();
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_EQ(p->label, "hi");
  EXPECT_TRUE(p->flag);
  // A comes before B in the file, so this path can be bound only after the objects have been made.
  // B being inactive does not stop it from being found.
  EXPECT_EQ(p->target.get(), b);
  ASSERT_EQ(p->targets.size(), 2u);
  EXPECT_EQ(p->targets[1].get(), a);
  // The file names just an object, "World/B". The type of the field, Ref<Probe>, decides that the
  // reference lands on that object's Probe.
  EXPECT_EQ(p->peer.get(), b->get<Probe>());
  EXPECT_EQ(p->pieces.path, "templates/crate.json");
  // A gives no position of its own, so its 1 comes from the parent at [1, 2, 3]: position() is in
  // world space.
  EXPECT_NEAR(a->position().x, 1.f, 1e-5);
  EXPECT_NEAR(a->forward().x, 1.f, 1e-5);
  EXPECT_FALSE(b->activeInHierarchy());

  // The template instance: renamed, moved, its own reference kept, the override applied.
  SceneObject* crate = roots[0]->findChild("Crate1");
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->tag(), "woodenCrade");
  auto* cp = crate->get<Probe>();
  // The instance lists a Probe again, which changes the one from the template: count goes from 1
  // to 2 and peer is added, while the target it does not mention stays.
  EXPECT_EQ(cp->count, 2);
  EXPECT_EQ(cp->target.get(), crate->findChild("Lid"));
  // Unlike the template's own target, a path in an override is read from the scene's root,
  // "World/A".
  EXPECT_EQ(cp->peer.get(), p);

  // Listeners call the bound operation, with its argument.
  for (const auto& l : p->onClick) l.invoke();
  EXPECT_EQ(b->get<Probe>()->pokes, 1);
  EXPECT_EQ(b->get<Probe>()->lastArg, 6);
}

TEST_F(SceneBuilderTest, MalformedFilesGiveOneErrorNamingWhere) {
  struct Case {
    const char* name;
    const char* text;
    // A part of the message, not all of it. Cases that begin with "scenes/T.json" also fix the
    // file name in the error.
    const char* expected;
  };
  // In the overflow case 1e999 is too large for a double, and the parser reports it as bad JSON
  // instead of passing on an infinity. The "A/B" case shows that the path in an error runs from
  // the root object down to the one at fault.
  const Case cases[] = {
      {"bad json", R"({"objects": [ {"name": "A", }]})", "scenes/T.json: not valid JSON"},
      {"number overflow", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})",
       "scenes/T.json: not valid JSON ([json.exception.out_of_range.406] number overflow"},
      {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       R"(scenes/T.json: object "A", component "Nope": unknown component type)"},
      {"unknown field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
          {"type": "Probe", "cuont": 1}]}]}]})",
       R"(scenes/T.json: object "A/B", component "Probe", field "cuont": unknown field)"},
      {"mistyped field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "x"}]}]})",
       R"(object "A", component "Probe", field "count": expected an integer)"},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A/Z"}]}]})",
       R"(object "A", component "Probe", field "target": dangling reference "A/Z")"},
      {"dangling in array", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "targets": ["A", "Q"]}]}]})",
       R"(field "targets": dangling reference "Q")"},
      {"wrong component on target", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "B"}]},
          {"name": "B"}]})",
       R"(field "peer": object "B" has no Probe)"},
      {"missing template", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "pieces": "t/x.json"}]}]})",
       R"(field "pieces": no such template "t/x.json")"},
      {"unknown operation", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": [
          {"object": "A", "component": "Probe", "op": "Poek"}]}]}]})",
       R"(field "onClick": listener: "Probe" has no operation "Poek")"},
      {"missing argument", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": [
          {"object": "A", "component": "Probe", "op": "PokeWith"}]}]}]})",
       R"(operation "PokeWith" needs an integer "arg")"},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
       R"(object "A": unknown key "colour")"},
      {"nameless object", R"({"objects": [{"components": []}]})", "every object needs a \"name\""},
      {"duplicate path", R"({"objects": [{"name": "A"}, {"name": "A"}]})", "two objects share this path"},
      {"no objects", R"({"things": []})", "expected an object with an \"objects\" array"},
      {"path escape", R"({"objects": [{"template": "../secret.json"}]})", "invalid content path"},
  };
  for (const Case& c : cases) {
    const std::string error = errorOf(c.text);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    // The Runtime is shared by the whole table, so an object left by one case would also be
    // counted in those after it.
    EXPECT_EQ(rt.objectCount(), 0u) << c.name << ": a failed load leaves nothing behind";
    content = Content({dir.path()});  // forget the cached file
  }
}

// Template files that would recurse without end, nest past the stack or multiply past memory.
TEST_F(SceneBuilderTest, HostileTemplatesStopWithAnErrorAndLeaveNothing) {
  // Wraps the leaf from the inside out, one parent "N" per level. With 2 levels the leaf sits at
  // N/N/leaf, and 200 levels go far past the limit of 64.
  auto nested = [](const char* leaf, int levels) {
    std::string text = leaf;
    for (int i = 0; i < levels; ++i) text = R"({"name": "N", "children": [)" + text + "]}";
    return R"({"objects": [)" + text + "]}";
  };
  // Each level holds ten instances of the level below: a million objects from seven small files.
  dir.write("templates/fan0.json", R"({"objects": [{"name": "Leaf"}]})");
  // A file holds one root and ten instances of the file before it, so its size is 1 + 10 times the
  // last: 1, 11, 111, and so on up to 1111111 for fan6. The nesting stays shallow, so the limit on
  // the object count has to stop it, not the one on depth.
  for (int i = 1; i <= 6; ++i) {
    std::string kids;
    for (int k = 0; k < 10; ++k) {
      kids += std::string(k ? "," : "") + R"({"template": "templates/fan)" + std::to_string(i - 1) +
              R"(.json", "name": "K)" + std::to_string(k) + "\"}";
    }
    dir.write("templates/fan" + std::to_string(i) + ".json", R"({"objects": [{"name": "F", "children": [)" + kids + "]}]}");
  }
  // Seventy different files, each holding an instance of the next. No file repeats, so the check
  // for a template that includes itself cannot end this; the depth limit must.
  for (int i = 0; i < 70; ++i) {
    const std::string next = i + 1 < 70 ? R"(, "children": [{"template": "templates/chain)" + std::to_string(i + 1) + R"(.json"}])" : "";
    dir.write("templates/chain" + std::to_string(i) + ".json", R"({"objects": [{"name": "C)" + std::to_string(i) + "\"" + next + "}]}");
  }
  dir.write("templates/self.json", R"({"objects": [{"name": "S", "children": [{"template": "templates/self.json"}]}]})");
  // A cycle through two files: neither names itself, so it shows up only when the whole chain of
  // open templates is compared.
  dir.write("templates/ping.json", R"({"objects": [{"name": "P", "children": [{"template": "templates/pong.json"}]}]})");
  dir.write("templates/pong.json", R"({"objects": [{"name": "Q", "children": [{"template": "templates/ping.json"}]}]})");
  struct Case {
    const char* name;
    // A std::string, unlike the table above, because nested() returns a temporary that a plain
    // pointer would outlive.
    std::string text;
    const char* expected;
  };
  // In the first case the error names templates/self.json and not the scene, since the include at
  // fault is written there. The "?" stands for an instance that has no "name".
  const Case cases[] = {
      {"itself", R"({"objects": [{"name": "A", "children": [{"template": "templates/self.json"}]}]})",
       R"(templates/self.json: object "S/?": template "templates/self.json" includes itself (templates/self.json -> templates/self.json))"},
      {"each other", R"({"objects": [{"template": "templates/ping.json"}]})",
       "includes itself (templates/ping.json -> templates/pong.json -> templates/ping.json)"},
      {"deep children", nested(R"({"name": "Leaf"})", 200), "nested more than 64 levels deep (children and templates)"},
      {"deep templates", R"({"objects": [{"template": "templates/chain0.json"}]})", "nested more than 64 levels deep"},
      {"multiplying templates", R"({"objects": [{"template": "templates/fan6.json"}]})",
       "more than 100000 objects in one load (templates included)"},
  };
  for (const Case& c : cases) {
    const std::string error = errorOf(c.text);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(rt.objectCount(), 0u) << c.name;
    content = Content({dir.path()});  // forget the cached scene file
  }
  // Just inside the bounds still builds, and a path reaches through instances of instances.
  auto roots = load(nested(R"({"name": "Leaf", "children": [{"template": "templates/fan2.json", "name": "Fan"}],
      "components": [{"type": "Probe", "target": "N/N/Leaf/Fan/K9/K3"}]})", 2));
  // at() throws if nothing was built, where an index would be undefined behaviour.
  SceneObject* leaf = roots.at(0)->findChild("N")->findChild("Leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->get<Probe>()->target.get(), leaf->findChild("Fan")->findChild("K9")->findChild("K3"));
  // Three objects for N, N and Leaf, and 111 for fan2. An instance adds no extra object of its
  // own: the template's root takes its place under the new name.
  EXPECT_EQ(rt.objectCount(), 3u + 111u);
}

TEST_F(SceneBuilderTest, SceneManagerLoadsAtTheEndOfTheFrameAndSpawnsTemplates) {
  // The order in this list gives each scene its index, so First is 0 and Second is 1.
  dir.write("scenes/list.json", R"({"scenes": ["First", "Second"]})");
  dir.write("scenes/First.json", R"({"objects": [{"name": "Keep", "components": [{"type": "Probe"}]},
                                               {"name": "One"}]})");
  dir.write("scenes/Second.json", R"({"objects": [{"name": "Two"}]})");
  dir.write("templates/piece.json", R"({"objects": [{"name": "Piece", "children": [{"name": "Part"}]}]})");
  SceneManager scenes(rt, content);
  std::vector<std::string> loaded;
  // Set before the first load so that both loads are recorded, the direct one and the requested
  // one.
  scenes.onLoaded = [&](const std::string& n, int i) { loaded.push_back(n + ":" + std::to_string(i)); };
  ASSERT_TRUE(scenes.loadNow("First"));
  // Keep belongs to First. The mark is what lets it outlive the change of scene, while its sibling
  // One goes.
  rt.markPersistent(rt.find("Keep"));
  scenes.requestLoad(1);
  EXPECT_NE(rt.find("One"), nullptr);  // still there until the frame ends
  rt.frame(1.f / 60);
  EXPECT_EQ(rt.find("One"), nullptr);
  EXPECT_NE(rt.find("Two"), nullptr);
  EXPECT_NE(rt.find("Keep"), nullptr);
  EXPECT_EQ(scenes.activeIndex(), 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"First:0", "Second:1"}));

  // The sign changes on the way: a quaternion of -90 degrees about y reads back as 90 in
  // eulerAngles().
  SceneObject* piece = scenes.spawn("templates/piece.json", {1, 2, 3}, glm::angleAxis(glm::radians(-90.f), glm::vec3(0, 1, 0)));
  ASSERT_NE(piece, nullptr);
  EXPECT_NEAR(piece->position().z, 3.f, 1e-5);
  EXPECT_NEAR(piece->eulerAngles().y, 90.f, 1e-3);
  EXPECT_NE(rt.find("Part"), nullptr);

  // A scene that cannot be loaded gives false and a message in lastError(), not an exception as
  // SceneBuilder does.
  EXPECT_FALSE(scenes.loadNow("Missing"));
  EXPECT_NE(scenes.lastError().find("no such scene"), std::string::npos);
}

}  // namespace
}  // namespace wt
