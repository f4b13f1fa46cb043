#include "engine/core/main_queue.h"

namespace mh {

bool MainQueue::post(std::function<void()> fn) const {
  if (!state_ || !fn) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->open) return false;  // fn is destroyed here, after the lock is released
  state_->pending.push_back(std::move(fn));
  return true;
}

bool MainQueue::open() const {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->open;
}

MainQueueOwner::MainQueueOwner() : state_(std::make_shared<MainQueue::State>()) {}

MainQueueOwner::~MainQueueOwner() { close(); }

void MainQueueOwner::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->open) return;
    batch.swap(state_->pending);
  }
  // Run outside the lock: a closure may post again (it lands in the next drain).
  for (auto& fn : batch) fn();
}

void MainQueueOwner::close() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->open = false;
    dropped.swap(state_->pending);
  }
  // Destroyed outside the lock: a closure's captures may post in their destructors.
}

size_t MainQueueOwner::pendingCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->pending.size();
}

}  // namespace mh
