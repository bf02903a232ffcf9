/*
 * Runs coroutines in steps: an awaiter records in the sequence's entry what it waits for, and the
 * scheduler's two passes resume the entries that are due. Finished and cancelled entries are only
 * marked, and collect() frees them once a pass is over.
 */
#include "engine/core/Sequence.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace wt {

void WaitSecondsAwaiter::await_suspend(Sequence::Handle h) const noexcept {
  SequenceEntry& e = *h.promise().entry;
  e.wait = SequenceEntry::Wait::Seconds;
  e.waitStart = e.scheduler->clock();
  e.waitSeconds = seconds;
  // Before the clock has moved, the start noted above is provisional; clockMoved() replaces it.
  if (e.scheduler->clockPending()) e.scheduler->startWithFrame(e);
}

void EndOfFrameAwaiter::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().entry->wait = SequenceEntry::Wait::EndOfFrame;
}

void UntilAwaiter::await_suspend(Sequence::Handle h) {
  SequenceEntry& e = *h.promise().entry;
  e.wait = SequenceEntry::Wait::Until;
  e.until = std::move(condition);
}

SequenceScheduler::~SequenceScheduler() { clear(); }

// Runs the sequence at once, up to its first wait. The promise needs its entry before that, since
// the awaiters reach the scheduler through it.
void SequenceScheduler::start(Component* host, Sequence sequence) {
  auto entry = std::make_unique<SequenceEntry>();
  entry->handle = sequence.release();
  entry->host = host;
  entry->scheduler = this;
  entry->handle.promise().entry = entry.get();
  if (host) ++host->hostedSequences_;
  // The entry is on the heap, so this reference survives entries_ growing when the sequence starts
  // others.
  SequenceEntry& e = *entry;
  entries_.push_back(std::move(entry));
  resume(e);
}

void SequenceScheduler::resume(SequenceEntry& e) {
  e.wait = SequenceEntry::Wait::Running;
  e.running = true;
  e.handle.resume();
  e.running = false;
  if (e.handle.done()) {
    // Reported before detach(), which clears the host.
    if (auto err = e.handle.promise().error; err && onError) onError(e.host, err);
    e.cancelled = true;
    detach(e);
  }
  // A finished or cancelled sequence's frame is destroyed at collect().
}

// Clearing the host makes a second call harmless, so the host's count drops once per sequence.
void SequenceScheduler::detach(SequenceEntry& e) {
  if (e.host) --e.host->hostedSequences_;
  e.host = nullptr;
}

void SequenceScheduler::startWithFrame(SequenceEntry& e) {
  if (!e.waitStartsWithFrame) ++waitsStartingWithFrame_;
  e.waitStartsWithFrame = true;
}

void SequenceScheduler::clockMoved() {
  clockPending_ = false;
  if (waitsStartingWithFrame_ == 0) return;
  const double now = clock();
  for (auto& e : entries_) {
    if (!e->waitStartsWithFrame) continue;
    e->waitStartsWithFrame = false;
    e->waitStart = now;
  }
  waitsStartingWithFrame_ = 0;
}

void SequenceScheduler::resumeDue() {
  const double now = clock();
  const size_t count = entries_.size();  // sequences started during this pass wait for the next
  // By index, because a resumed sequence may append to entries_ and invalidate iterators.
  for (size_t i = 0; i < count; ++i) {
    SequenceEntry& e = *entries_[i];
    if (e.cancelled || e.running) continue;
    bool due = false;
    if (e.wait == SequenceEntry::Wait::Seconds) {
      // A 0.5 s wait begun at 1.0 is due once the clock reaches 1.499999.
      due = now - e.waitStart >= static_cast<double>(e.waitSeconds) - kTolerance;
    } else if (e.wait == SequenceEntry::Wait::Until) {
      due = e.until();
    }
    if (due) resume(e);
  }
  collect();
}

void SequenceScheduler::resumeEndOfFrame() {
  // Each waiting sequence resumes at most once here; one that waits for the end of the
  // frame again, or one started during this pass, resumes at the next frame's end.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    SequenceEntry& e = *entries_[i];
    if (e.cancelled || e.running || e.wait != SequenceEntry::Wait::EndOfFrame) continue;
    resume(e);
  }
  collect();
}

void SequenceScheduler::cancelHostedBy(const Component* host) {
  if (!host || host->hostedSequences_ == 0) return;
  for (auto& e : entries_) {
    if (e->host == host && !e->cancelled) {
      // Only marked here, as the host may be cancelling from inside its own running sequence,
      // whose frame is still in use.
      e->cancelled = true;
      detach(*e);
    }
  }
}

void SequenceScheduler::collect() {
  std::erase_if(entries_, [](const std::unique_ptr<SequenceEntry>& e) {
    if (!e->cancelled || e->running) return false;
    e->handle.destroy();
    return true;
  });
}

void SequenceScheduler::clear() {
  // Shutdown or a test's teardown: every frame goes, whatever its host.
  for (auto& e : entries_) {
    detach(*e);
    if (!e->running) e->handle.destroy();
  }
  entries_.clear();
}

}  // namespace wt
