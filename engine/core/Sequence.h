#pragma once
// Timed sequences: C++20 coroutines hosted on a component that wait in scaled game time
// (`co_await wait(0.5f)`), for the end of the frame (`co_await endOfFrame()`) or for a
// condition checked once a frame (`co_await waitUntil(...)`).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace wt {

class Component;
class SequenceScheduler;
struct SequenceEntry;

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SequenceEntry* entry = nullptr;
    std::exception_ptr error;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Sequence& operator=(Sequence&&) = delete;
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  Handle release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

struct SequenceEntry {
  enum class Wait { Running, Seconds, EndOfFrame, Until };
  Sequence::Handle handle;
  Component* host = nullptr;
  SequenceScheduler* scheduler = nullptr;
  Wait wait = Wait::Running;
  double waitStart = 0;
  bool waitStartsWithFrame = false;  // begun before this frame's clock moved: set once it has
  float waitSeconds = 0;
  std::function<bool()> until;
  bool cancelled = false;
  bool running = false;
};

// Owns the suspended sequences and resumes them at the frame's two resume points.
class SequenceScheduler {
 public:
  // Called with the host when a sequence step throws; the sequence ends.
  std::function<void(Component*, std::exception_ptr)> onError;
  // The scaled clock the waits run on, and the frame counter.
  std::function<double()> clock;

  ~SequenceScheduler();
  void start(Component* host, Sequence sequence);
  // The frame's input step runs before its scaled clock moves on, so a wait begun there (by a
  // click) would count from the previous frame's time and end a frame early. Between these two
  // calls, waits take their start from the clock as it stands once it has moved.
  void beforeClockMoves() { clockPending_ = true; }
  void clockMoved();
  bool clockPending() const { return clockPending_; }
  void startWithFrame(SequenceEntry& e);
  // Frame step: resume every sequence whose wait has elapsed (or whose condition holds).
  void resumeDue();
  // End of frame: resume every sequence waiting for it.
  void resumeEndOfFrame();
  // The host is going away or inactive: its sequences never resume.
  void cancelHostedBy(const Component* host);
  void clear();
  size_t size() const { return entries_.size(); }

  // Tolerance for comparing elapsed time with a wait, so 30 frames of 1/60 s make 0.5 s.
  static constexpr double kTolerance = 1e-6;

 private:
  void resume(SequenceEntry& e);
  void detach(SequenceEntry& e);
  void collect();
  std::vector<std::unique_ptr<SequenceEntry>> entries_;
  bool clockPending_ = false;
  int waitsStartingWithFrame_ = 0;
};

struct WaitSecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct UntilAwaiter {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time: stands still while the time scale is 0.
inline WaitSecondsAwaiter wait(float seconds) { return {seconds}; }
// Waits until the end of the current frame.
inline EndOfFrameAwaiter endOfFrame() { return {}; }
// Waits until `condition` holds; checked once a frame with the timed waits.
inline UntilAwaiter waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace wt
