// Timed sequences: waits on scaled time, end of frame, conditions, and ending with the host.
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {
namespace {

// Drives coroutine sequences through a real Runtime and checks the exact frame in which each one
// resumes. A sequence runs inside start() up to its first co_await, and later steps run from
// rt.frame(). Each resumed step appends a mark, often with the frame number, to a log or variable
// that outlives the step, and the test compares it after a known number of frames. The fixture
// builds the runtime first, then the object, then the component, since each needs the one before.
class Host : public Component {
 public:
  std::vector<std::string> log;
  // The mark is taken by value because the coroutine keeps its own copy across the wait. A
  // reference to the caller's temporary string would dangle once start() returned.
  Sequence waitThenMark(float seconds, std::string mark) {
    co_await wait(seconds);
    log.push_back(mark + "@" + std::to_string(runtime().time().frameCount));
  }
  Sequence chain() {
    log.push_back("chain-begin");
    co_await wait(0.5f);
    // The child runs only to its own wait before start() returns, so the chain goes on without
    // waiting for it. Begun in frame 30, its 0.25 s last 15 frames and end in frame 45.
    start(waitThenMark(0.25f, "child"));
    log.push_back("chain-after-start");
    co_await endOfFrame();
    log.push_back("chain-eof@" + std::to_string(runtime().time().frameCount));
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  void frames(int n) {
    // At a sixtieth of a second per frame, a wait of s seconds takes s * 60 frames: 0.5 s is 30.
    for (int i = 0; i < n; ++i) rt.frame(1.f / 60);
  }
  Runtime rt;
  SceneObject* obj = rt.createObject("Host");
  Host* host = obj->add<Host>();
};

TEST_F(SequenceTest, ThirtyFramesOfASixtiethMakeHalfASecond) {
  host->start(host->waitThenMark(0.5f, "half"));
  frames(29);
  EXPECT_TRUE(host->log.empty());
  frames(1);
  EXPECT_EQ(host->log, (std::vector<std::string>{"half@30"}));
}

TEST_F(SequenceTest, SeveralSequencesOnOneHostRunIndependently) {
  host->start(host->waitThenMark(0.1f, "a"));
  host->start(host->waitThenMark(0.05f, "b"));
  host->start(host->waitThenMark(0.f, "zero"));  // a zero wait resumes in the next frame
  frames(6);
  // Marks come in the order the waits run out, not the order of starting: 0.05 s is 3 frames and
  // 0.1 s is 6.
  EXPECT_EQ(host->log, (std::vector<std::string>{"zero@1", "b@3", "a@6"}));
}

TEST_F(SequenceTest, StartingRunsAtOnceAndSequencesStartOthers) {
  host->start(host->chain());
  EXPECT_EQ(host->log, (std::vector<std::string>{"chain-begin"}));
  frames(30);
  EXPECT_EQ(host->log, (std::vector<std::string>{"chain-begin", "chain-after-start", "chain-eof@30"}));
  frames(15);
  EXPECT_EQ(host->log.back(), "child@45");
}

// Starts a sequence from the frame's input step, where a click's listeners run.
class InputStepStarter : public Subsystem {
 public:
  std::function<void()> once;
  void input() override {
    // input() runs in each frame, so the callback is taken out before it is called and cannot run
    // again in the next one.
    if (once) std::exchange(once, nullptr)();
  }
};

TEST_F(SequenceTest, AWaitBegunInTheInputStepCountsFromThatFrame) {
  // The input step runs before the frame's clock moves on; the wait still counts whole frames
  // from the frame it began in, exactly as one begun in an update does.
  InputStepStarter starter;
  rt.addSubsystem(&starter);
  struct Case {
    float seconds;
    int framesLater;
  };
  for (const Case c : {Case{1.f / 60, 1}, Case{0.5f, 30}, Case{1.f, 60}}) {
    host->log.clear();
    frames(1);
    // The callback will run in the coming frame, whose number is one above the present count. In
    // the first case the count is 1, the wait begins in frame 2 and the mark reads w@3.
    const uint64_t begun = rt.time().frameCount + 1;
    starter.once = [&] { host->start(host->waitThenMark(c.seconds, "w")); };
    frames(c.framesLater);  // the frame it began in and all but the last one it waits
    EXPECT_TRUE(host->log.empty()) << c.seconds;
    frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"w@" + std::to_string(begun + c.framesLater)})) << c.seconds;
  }
  // The starter lives on this function's stack while the runtime belongs to the fixture and
  // outlives it, so it has to be unregistered here.
  rt.removeSubsystem(&starter);
}

TEST_F(SequenceTest, TimeScaleZeroHoldsEveryWait) {
  host->start(host->waitThenMark(0.1f, "held"));
  frames(3);
  rt.time().timeScale = 0.f;
  frames(600);
  EXPECT_TRUE(host->log.empty());
  rt.time().timeScale = 1.f;
  frames(3);
  // Frames are still counted while scaled time stands still: 3 before, 600 held and 3 after make
  // 606, yet only 6 count towards the 0.1 s.
  EXPECT_EQ(host->log, (std::vector<std::string>{"held@606"}));
}

TEST_F(SequenceTest, HostDestroyedOrDeactivatedMidWaitNeverResumes) {
  host->start(host->waitThenMark(0.1f, "x"));
  obj->setActive(false);
  obj->setActive(true);  // reactivating does not bring it back
  frames(20);
  EXPECT_TRUE(host->log.empty());

  SceneObject* other = rt.createObject("Other");
  auto* h2 = other->add<Host>();
  h2->start(h2->waitThenMark(0.1f, "y"));
  rt.destroyNow(other);
  frames(20);
  EXPECT_EQ(rt.sequences().size(), 0u);
}

TEST_F(SequenceTest, HostDestroyedDuringAStepFinishesThatStepOnly) {
  struct SelfDestroying : Component {
    std::vector<std::string>* out = nullptr;
    Sequence run() {
      co_await wait(0.1f);
      runtime().destroyNow(&object());
      out->push_back("step-finishes");  // the step in progress runs to its next wait
      co_await wait(0.1f);
      out->push_back("never");
    }
  };
  std::vector<std::string> seen;
  auto* s = obj->add<SelfDestroying>();
  s->out = &seen;
  s->start(s->run());
  // Both waits together need only 12 frames, so 30 would be enough for the second mark if the
  // sequence lived on.
  frames(30);
  EXPECT_EQ(seen, (std::vector<std::string>{"step-finishes"}));
  EXPECT_EQ(rt.sequences().size(), 0u);
}

TEST_F(SequenceTest, WaitUntilChecksOncePerFrame) {
  bool ready = false;
  int resumedAt = 0;
  struct Poller : Component {
    Sequence poll(bool* flag, int* at) {
      // The lambda copies the pointer, not the flag, so it sees the value the test sets between
      // frames.
      co_await waitUntil([flag] { return *flag; });
      *at = static_cast<int>(runtime().time().frameCount);
    }
  };
  auto* p = obj->add<Poller>();
  p->start(p->poll(&ready, &resumedAt));
  frames(5);
  EXPECT_EQ(resumedAt, 0);
  ready = true;
  frames(1);
  EXPECT_EQ(resumedAt, 6);
}

TEST_F(SequenceTest, AnExceptionInAStepIsLoggedAndEndsTheSequence) {
  struct Failing : Component {
    Ref<SceneObject> Missing;
    Sequence run() {
      // start() runs the first step at once; this wait moves the failure into a frame, where the
      // runtime is stepping the sequence.
      co_await wait(0.f);
      Missing->setActive(false);
    }
  };
  std::vector<std::string> lines;
  rt.log().addSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  auto* f = obj->add<Failing>();
  f->Missing.setFieldName("Missing");
  f->start(f->run());
  frames(3);
  // Three frames ran but one line was logged, so the failed step is not tried again.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("field \"Missing\""), std::string::npos);
  EXPECT_EQ(rt.sequences().size(), 0u);
}

}  // namespace
}  // namespace wt
