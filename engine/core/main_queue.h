// The main thread's mailbox for other threads: an ad network answering, a notification
// arriving. They post closures from wherever they run; the engine runs them on the main
// thread at one fixed point of the frame (after input, before the physics steps; see
// docs/frame_order.md), so the closure may touch the scene like any component would.
//
// A MainQueue is a cheap copyable poster that may outlive the engine: once the engine is
// gone, post() drops the closure and says so, and nothing dangles.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace mh {

class MainQueue {
 public:
  MainQueue() = default;  // posts nowhere: every post is dropped

  // From any thread. False (and the closure dropped, destroyed on the caller's thread) when
  // the engine is gone or this poster was never connected to one.
  bool post(std::function<void()> fn) const;
  // True while the engine that drains the queue is alive.
  bool open() const;

 private:
  friend class MainQueueOwner;
  struct State {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    bool open = true;
  };
  explicit MainQueue(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

// The engine's side: makes posters, runs what was posted, and closes the queue when the
// engine goes.
class MainQueueOwner {
 public:
  MainQueueOwner();
  ~MainQueueOwner();
  MainQueueOwner(const MainQueueOwner&) = delete;
  MainQueueOwner& operator=(const MainQueueOwner&) = delete;

  MainQueue poster() const { return MainQueue(state_); }
  // Runs the closures posted so far, in the order they were posted. One posted while these
  // run (a closure that posts again) waits for the next drain, so a drain always ends.
  void drain();
  // Refuses further posts and drops what is still waiting, without running it.
  void close();
  size_t pendingCount() const;

 private:
  std::shared_ptr<MainQueue::State> state_;
};

}  // namespace mh
