// Launches as real processes: copies of the game started at once on a new save, and a launch
// killed while it repairs a damaged save. Each child is a forked process working on the file
// exactly as the game does; the parent looks at the file afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "prefs_test_support.h"

namespace mh {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Forks a child that runs `body` and leaves with its return value as exit status. Only
// async-safe work is expected of the child after fork: no gtest.
template <class F>
pid_t spawn(F&& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

int exitStatus(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Eight copies of the game launched at once on a save that does not exist yet: every copy opens
// the file for real (not in memory), and every copy's progress is in it afterwards.
TEST(PrefStoreLaunch, CopiesStartedAtOnceOnANewSaveAllKeepTheirProgress) {
  constexpr int kCopies = 8;
  constexpr int kRounds = 15;
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    TempDir dir;
    const std::string path = dir.file("mudhaul/prefs.db");
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int copy = 0; copy < kCopies; ++copy) {
      children.push_back(spawn([&] {
        ::close(gate[1]);
        char c;
        (void)!::read(gate[0], &c, 1);  // every copy waits here until all are forked
        Log log;
        PrefStore store(path, &log);
        if (!store.persistent()) return 10;
        store.setInt("copy" + std::to_string(copy), copy + 1);
        // The game retries a commit that met another copy's write lock on its next frame.
        for (int frame = 0; frame < 500 && store.dirty(); ++frame) {
          store.commit();
          if (store.dirty()) ::usleep(2000);
        }
        return store.dirty() ? 11 : 0;
      }));
    }
    ::close(gate[0]);
    ::close(gate[1]);  // opens the gate
    for (int copy = 0; copy < kCopies; ++copy) {
      const int status = exitStatus(children[copy]);
      EXPECT_EQ(status, 0) << "round " << round << ", copy " << copy;
      lost += status != 0;
    }
    PrefStore store(path);
    for (int copy = 0; copy < kCopies; ++copy)
      EXPECT_EQ(store.getInt("copy" + std::to_string(copy)), copy + 1) << "round " << round << ", copy " << copy;
  }
  EXPECT_EQ(lost, 0) << "of " << kCopies * kRounds << " copies";
}

// A 2,000-key save with a page of garbage in its middle: some rows can be read, some cannot.
std::string damagedSave(const TempDir& dir) {
  const std::string path = dir.file("template.db");
  {
    PrefStore store(path);
    for (int i = 0; i < 2000; ++i) store.setInt("key" + std::to_string(i), i);
  }
  std::string bytes = readFile(path);
  std::mt19937 rng(99);
  for (std::size_t i = bytes.size() / 2 / 4096 * 4096, end = i + 4096; i < end && i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(rng() & 0xff);
  return bytes;
}

// Keys of the damaged save that a store holds with their right value.
std::size_t rightKeys(const PrefStore& store) {
  std::size_t n = 0;
  for (int i = 0; i < 2000; ++i)
    n += store.hasKey("key" + std::to_string(i)) && store.getInt("key" + std::to_string(i)) == i;
  return n;
}

// Copies launched together on a damaged save: each would repair it and rename its own repaired
// file into place, and every copy but the last would go on saving into a file that had been
// renamed over. Every copy's progress must be in the one save that is left.
TEST(PrefStoreLaunch, CopiesStartedAtOnceOnADamagedSaveAllKeepTheirProgress) {
  TempDir scratch;
  const std::string damaged = damagedSave(scratch);
  struct Case {
    int copies, rounds;
  };
  for (const Case c : {Case{2, 12}, Case{8, 4}}) {
    int lost = 0;
    for (int round = 0; round < c.rounds; ++round) {
      TempDir dir;
      const std::string path = dir.file("prefs.db");
      writeFile(path, damaged);
      int gate[2];
      ASSERT_EQ(::pipe(gate), 0);
      std::vector<pid_t> children;
      for (int copy = 0; copy < c.copies; ++copy) {
        children.push_back(spawn([&] {
          ::close(gate[1]);
          char ch;
          (void)!::read(gate[0], &ch, 1);
          PrefStore store(path);
          if (!store.persistent()) return 10;
          store.setInt("copy" + std::to_string(copy), copy + 1);
          for (int frame = 0; frame < 500 && store.dirty(); ++frame) {
            store.commit();
            if (store.dirty()) ::usleep(2000);
          }
          return store.dirty() ? 11 : 0;
        }));
      }
      ::close(gate[0]);
      ::close(gate[1]);
      for (int copy = 0; copy < c.copies; ++copy)
        EXPECT_EQ(exitStatus(children[copy]), 0) << c.copies << " copies, round " << round << ", copy " << copy;
      PrefStore store(path);
      for (int copy = 0; copy < c.copies; ++copy) lost += store.getInt("copy" + std::to_string(copy)) != copy + 1;
      EXPECT_GE(rightKeys(store), 1u) << "the repair kept nothing";
    }
    EXPECT_EQ(lost, 0) << "keys lost by " << c.copies << " copies over " << c.rounds << " rounds";
  }
}

// A repair killed before its rename leaves its half-made file behind; the next repair removes
// it, and leaves alone the file of a repair whose process still runs.
TEST(PrefStoreLaunch, TheNextRepairRemovesFilesOfRepairsThatWereKilled) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  writeFile(path, damagedSave(dir));
  const pid_t gone = spawn([] { return 0; });
  ASSERT_EQ(exitStatus(gone), 0);
  const std::string dead = path + ".repair-" + std::to_string(gone);
  const std::string alive = path + ".repair-" + std::to_string(::getppid());
  for (const std::string& f : {dead, dead + "-wal", alive}) writeFile(f, std::string(4096, 'x'));
  PrefStore store(path);
  EXPECT_TRUE(store.persistent());
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_FALSE(std::filesystem::exists(dead + "-wal"));
  EXPECT_TRUE(std::filesystem::exists(alive));
}

// The launch that finds a damaged save is killed at random moments while it repairs it; the
// next launch must start from no less than the repair could read.
TEST(PrefStoreLaunch, KilledWhileRepairingADamagedSaveNeverLeavesItEmptier) {
  TempDir scratch;
  const std::string damaged = damagedSave(scratch);

  // What an undisturbed repair reads, and how long it takes (to spread the kills over it).
  std::size_t readable = 0;
  std::vector<long> times;
  for (int run = 0; run < 3; ++run) {
    TempDir dir;
    writeFile(dir.file("prefs.db"), damaged);
    const auto t0 = std::chrono::steady_clock::now();
    PrefStore store(dir.file("prefs.db"));
    times.push_back(static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count()));
    readable = rightKeys(store);
  }
  ASSERT_GT(readable, 0u);
  ASSERT_LT(readable, 2000u) << "the damage must cost some rows, or the repair is not exercised";
  std::sort(times.begin(), times.end());

  // Kills at random moments up to about the repair's length; a child that finished first is not
  // a kill, and shortens the range, since a loaded machine makes the child slower to start.
  constexpr int kKills = 100;
  std::mt19937 rng(2024);
  long range = times[1] + 200;
  int killed = 0, finished = 0, emptier = 0;
  while (killed < kKills && finished < 4 * kKills) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    writeFile(path, damaged);
    const pid_t child = spawn([&] {
      PrefStore store(path);
      return store.persistent() ? 0 : 10;
    });
    ASSERT_GT(child, 0);
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, range)(rng)));
    ::kill(child, SIGKILL);
    const int status = exitStatus(child);
    ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << "status " << status;
    if (status == 0) {
      ++finished;
      range = std::max(100L, range * 4 / 5);
    } else {
      ++killed;
    }

    PrefStore store(path);
    const std::size_t kept = rightKeys(store);
    EXPECT_GE(kept, readable) << "after " << (status == 0 ? "a finished repair" : "a kill");
    emptier += kept < readable;
  }
  RecordProperty("kills", killed);
  RecordProperty("finished_repairs", finished);
  EXPECT_EQ(killed, kKills) << "the kills must land while the repair runs to prove anything";
  EXPECT_EQ(emptier, 0) << "of " << killed << " kills and " << finished << " finished repairs";
}

}  // namespace
}  // namespace mh
