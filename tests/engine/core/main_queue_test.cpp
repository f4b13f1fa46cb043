// The main thread's mailbox: posts from other threads run once each, in order, at the
// frame's drain point, and a post after the engine is gone is dropped safely.
#include "engine/core/main_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace mh {
namespace {

TEST(MainQueue, PostsFromManyThreadsRunOnceEachInEachThreadsOrder) {
  Engine e;
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t, q = e.mainQueue()] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) EXPECT_TRUE(q.post([&seen, t, i] { seen[t].push_back(i); }));
    });
  go = true;
  // Frames run while the threads post: each closure lands in exactly one drain.
  for (int frames = 0; frames < 1000000; ++frames) {
    bool posting = false;
    for (int t = 0; t < kThreads; ++t) posting |= static_cast<int>(seen[t].size()) < kEach;
    if (!posting) break;
    e.frame(1.0f / 60);
  }
  for (auto& th : threads) th.join();
  e.frame(1.0f / 60);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][static_cast<size_t>(i)], i) << "thread " << t;
  }
}

TEST(MainQueue, AClosurePostingAgainRunsInTheNextFrame) {
  Engine e;
  int runs = 0;
  MainQueue q = e.mainQueue();
  std::function<void()> again = [&] {
    ++runs;
    q.post(again);
  };
  q.post(again);
  e.frame(1.0f / 60);
  EXPECT_EQ(runs, 1);
  e.frame(1.0f / 60);
  EXPECT_EQ(runs, 2);
}

TEST(MainQueue, AfterTheEngineIsGoneNothingRunsAndNothingLeaks) {
  auto payload = std::make_shared<int>(7);
  bool ran = false;
  MainQueue q;
  EXPECT_FALSE(q.post([] {}));  // never connected
  {
    Engine e;
    q = e.mainQueue();
    EXPECT_TRUE(q.open());
    // Waiting when the engine goes: dropped unrun, its captures freed.
    EXPECT_TRUE(q.post([payload, &ran] { ran = true; }));
    EXPECT_EQ(payload.use_count(), 2);
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(payload.use_count(), 1);
  EXPECT_FALSE(q.open());
  // From another thread, after the engine is gone: refused, captures freed.
  std::thread late([&] { EXPECT_FALSE(q.post([payload, &ran] { ran = true; })); });
  late.join();
  EXPECT_FALSE(ran);
  EXPECT_EQ(payload.use_count(), 1);
}

}  // namespace
}  // namespace mh
