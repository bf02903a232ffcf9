// The runtime's lifecycle, frame order, destroying, finding and persistence.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {
namespace {

// Runs small scenes frame by frame and checks which callbacks fire, in what order, and when
// objects stop existing. Recording components and a recording subsystem append to this one shared
// list, so component callbacks and frame stages can be compared as a single sequence. Other tests
// hold a Ref to an object and watch when it turns false. The list outlives each test, so the
// fixture clears it before the next one.
std::vector<std::string> journal;

// The id is read when a callback runs, not when the component is added, so entries made before the
// id is set carry "r".
class Recorder : public Component {
 public:
  std::string id = "r";
  void onCreate() override { journal.push_back(id + ".onCreate"); }
  void onEnable() override { journal.push_back(id + ".onEnable"); }
  void start() override { journal.push_back(id + ".start"); }
  void update() override { journal.push_back(id + ".update"); }
  void lateUpdate() override { journal.push_back(id + ".lateUpdate"); }
  void onDisable() override { journal.push_back(id + ".onDisable"); }
  void onDestroy() override { journal.push_back(id + ".onDestroy"); }
};

// Its entries have no id in front, which sets the frame stages apart from component callbacks in
// the journal.
class StageProbe : public Subsystem {
 public:
  void input() override { journal.push_back("input"); }
  void physics(float) override { journal.push_back("physics"); }
  void render() override { journal.push_back("render"); }
  void endOfFrame() override { journal.push_back("endOfFrame"); }
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  // Adding happens first and may already run callbacks; the id is set only afterwards. On an
  // inactive object nothing has run yet, so its first entries do show the given id.
  Recorder* addRecorder(SceneObject* o, const std::string& id) {
    auto* r = o->add<Recorder>();
    r->id = id;
    return r;
  }
  Runtime rt;
};

TEST_F(RuntimeTest, LifecycleRunsInOrderAndFrameStagesInTheirPlaces) {
  StageProbe probe;
  rt.addSubsystem(&probe);
  SceneObject* o = rt.createObject("A");
  // add<> on a live active object runs onCreate/onEnable at once; the id is set after, so
  // the first two entries carry the default id.
  addRecorder(o, "a");
  rt.frame(1.f / 60);
  rt.frame(1.f / 60);
  o->setActive(false);
  o->setActive(true);
  rt.destroyNow(o);
  // The second frame has no start: it runs once, just before the first update. Switching the
  // object off and on gives onDisable and onEnable without a second onCreate, and destroying an
  // active object disables it first.
  const std::vector<std::string> expected = {
      "r.onCreate",   "r.onEnable", "input",  "physics",   "a.start",      "a.update", "a.lateUpdate",
      "render",       "endOfFrame", "input",  "physics",   "a.update",     "a.lateUpdate", "render",
      "endOfFrame",   "a.onDisable", "a.onEnable", "a.onDisable", "a.onDestroy"};
  EXPECT_EQ(journal, expected);
}

TEST_F(RuntimeTest, InactiveObjectIsCreatedOnFirstActivationOnly) {
  SceneObject* parent = rt.createObject("Parent");
  // The child itself is not switched off; an inactive parent is enough to hold back its callbacks
  // and its frames.
  parent->setActive(false);
  SceneObject* child = rt.createObject("Child", parent);
  addRecorder(child, "c");
  rt.frame(0.1f);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->setActive(true);
  // Both callbacks run inside setActive, before any frame, while start and the updates wait for
  // the next one.
  EXPECT_EQ(journal, (std::vector<std::string>{"c.onCreate", "c.onEnable"}));
  rt.frame(0.1f);
  EXPECT_EQ(journal.back(), "c.lateUpdate");
  // Destroying an object that was never activated calls nothing.
  journal.clear();
  SceneObject* sleeper = rt.createObject("Sleeper");
  // Switched off before the component is added, so no onCreate runs, and an onDestroy would then
  // have nothing to match.
  sleeper->setActive(false);
  addRecorder(sleeper, "s");
  rt.destroyNow(sleeper);
  EXPECT_TRUE(journal.empty());
}

// Of two live objects with one name the first created is found. Hiding or destroying it uncovers
// the next, and a rename takes effect at once for both names.
TEST_F(RuntimeTest, FindByNameSeesOnlyLiveActiveObjects) {
  SceneObject* a = rt.createObject("Same");
  SceneObject* b = rt.createObject("Same");
  EXPECT_EQ(rt.find("Same"), a);
  a->setActive(false);
  EXPECT_EQ(rt.find("Same"), b);
  rt.destroyNow(b);
  EXPECT_EQ(rt.find("Same"), nullptr);
  a->setActive(true);
  a->setName("Renamed");
  EXPECT_EQ(rt.find("Same"), nullptr);
  EXPECT_EQ(rt.find("Renamed"), a);
}

TEST_F(RuntimeTest, DestroyKindsTakeEffectAtTheirMoments) {
  SceneObject* now = rt.createObject("Now");
  SceneObject* child = rt.createObject("Child", now);
  SceneObject* atEnd = rt.createObject("AtEnd");
  SceneObject* later = rt.createObject("Later");
  // A Ref turns false when its object is destroyed, whereas the raw pointers above give no sign of
  // it.
  Ref<SceneObject> refNow(now), refChild(child), refEnd(atEnd), refLater(later);

  // Takes effect within the call and takes the child along. destroy, used next, leaves the object
  // alive until a frame has run.
  rt.destroyNow(now);
  EXPECT_FALSE(refNow);
  EXPECT_FALSE(refChild);
  EXPECT_EQ(rt.find("Child"), nullptr);

  rt.destroy(atEnd);
  EXPECT_TRUE(refEnd);
  rt.destroyAfter(later, 0.5f);
  rt.frame(1.f / 60);
  EXPECT_FALSE(refEnd);
  // The frame above already counted toward the delay, so these 28 make 29.
  for (int i = 0; i < 28; ++i) rt.frame(1.f / 60);
  EXPECT_TRUE(refLater);  // 29 frames: 0.483 s
  rt.frame(1.f / 60);     // 30 frames: 0.5 s
  EXPECT_FALSE(refLater);
  // Following a Ref to a destroyed object throws instead of reaching freed memory.
  EXPECT_THROW(refLater->name(), MissingReference);
}

TEST_F(RuntimeTest, DelayedDestroyRunsOnScaledTime) {
  SceneObject* o = rt.createObject("O");
  Ref<SceneObject> ref(o);
  rt.destroyAfter(o, 0.1f);
  // At scale 0 the frames still run but the delay does not count down: 100 frames are over 1.6 s
  // of real time against a delay of 0.1.
  rt.time().timeScale = 0.f;
  for (int i = 0; i < 100; ++i) rt.frame(1.f / 60);
  EXPECT_TRUE(ref);
  rt.time().timeScale = 1.f;
  // Six frames of 1/60 s make up the 0.1 s, so none of the paused time was counted.
  for (int i = 0; i < 6; ++i) rt.frame(1.f / 60);
  EXPECT_FALSE(ref);
}

TEST_F(RuntimeTest, PersistentObjectsSurviveUnload) {
  SceneObject* keep = rt.createObject("Keep");
  SceneObject* keepChild = rt.createObject("KeepChild", keep);
  SceneObject* drop = rt.createObject("Drop");
  rt.markPersistent(keepChild);  // marks the whole hierarchy from its root
  Ref<SceneObject> dropRef(drop);
  rt.unloadSceneObjects();
  EXPECT_EQ(rt.find("Keep"), keep);
  EXPECT_EQ(rt.find("KeepChild"), keepChild);
  EXPECT_FALSE(dropRef);
}

TEST_F(RuntimeTest, ComponentThatDestroysItsObjectInOnCreateStopsTheRest) {
  struct SelfDestroying : Component {
    void onCreate() override { runtime().destroyNow(&object()); }
  };
  // Created unregistered so that both components can be attached before any callback runs;
  // activateLoaded then starts them together. Order matters: the one that destroys the object
  // comes first.
  SceneObject* o = rt.createUnregistered("Twin");
  o->add<SelfDestroying>();
  auto* after = o->add<Recorder>();
  after->id = "after";
  Ref<SceneObject> ref(o);
  rt.activateLoaded({o});
  EXPECT_FALSE(ref);
  // The second component was never created, so it gets no onDestroy either.
  EXPECT_TRUE(journal.empty());
}

TEST_F(RuntimeTest, MissingReferenceEndsTheOperationWithOneLogLine) {
  struct Follower : Component {
    Ref<SceneObject> Target;
    int steps = 0;
    void update() override {
      // Target is never assigned, so following it throws and the line after it is not reached;
      // steps staying at 0 shows that.
      Target->setActive(true);
      ++steps;
    }
  };
  std::vector<std::string> lines;
  rt.log().addSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  rt.activeSceneName = "Level";
  SceneObject* o = rt.createObject("Camera");
  auto* f = o->add<Follower>();
  // Gives the reference the name that the log line is expected to quote.
  f->Target.setFieldName("Target");
  f->typeName();
  for (int i = 0; i < 5; ++i) rt.frame(1.f / 60);
  EXPECT_EQ(f->steps, 0);
  // Five frames fail in the same way but only one line is logged, so a broken reference does not
  // flood the log. Fatal, because lines[0] is read next.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("scene \"Level\""), std::string::npos);
  EXPECT_NE(lines[0].find("object \"Camera\""), std::string::npos);
  EXPECT_NE(lines[0].find("field \"Target\""), std::string::npos);
}

TEST_F(RuntimeTest, RemovedComponentStopsUpdatingAtTheEndOfTheFrame) {
  SceneObject* o = rt.createObject("O");
  auto* r = addRecorder(o, "x");
  rt.frame(0.1f);
  journal.clear();
  rt.destroyComponent(r);
  rt.frame(0.1f);
  // The removal was requested before this frame, yet the component still gets its full update and
  // is disabled and destroyed only afterwards.
  EXPECT_EQ(journal, (std::vector<std::string>{"x.update", "x.lateUpdate", "x.onDisable", "x.onDestroy"}));
  journal.clear();
  rt.frame(0.1f);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(o->get<Recorder>(), nullptr);
}

// Two generators with one seed must agree draw by draw. The flags show that both ends of 0 to 2 do
// occur, so the range is not narrower than promised.
TEST(RandomTest, RangeIsHalfOpenAndSeeded) {
  Random a(7), b(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = a.range(0, 3);
    ASSERT_EQ(v, b.range(0, 3));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawLow |= v == 0;
    sawHigh |= v == 2;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range gives back its lower bound.
  EXPECT_EQ(a.range(4, 4), 4);
}

}  // namespace
}  // namespace wt
