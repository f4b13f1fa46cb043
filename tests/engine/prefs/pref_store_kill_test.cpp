// The game killed mid-frame (the phone's task killer, a crash elsewhere) must leave the save
// at a whole frame: every key of the last committed frame, none of the one being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "prefs_test_support.h"

namespace mh {
namespace {

using test::TempDir;

constexpr int kTrucks = 41;

// Everything a frame writes is a function of its number, so any mix of two frames shows.
void writeFrame(PrefStore& store, int frame) {
  store.setInt("frame", frame);
  store.setInt("TotalCoinsGame", frame * 10);
  for (int k = 0; k < kTrucks; ++k) store.setInt("Watchavideo" + std::to_string(k), frame + k);
  store.setFloat("Soundvolume", static_cast<float>(frame) / 1024.0f);
  store.setString("CarName", "truck-" + std::to_string(frame));
  // Big enough to spill over several pages, so a kill can land inside the page writes.
  store.setString("blob", std::string(6000, static_cast<char>('a' + frame % 26)) + std::to_string(frame));
}

void expectFrame(const PrefStore& store, int frame) {
  EXPECT_EQ(store.getInt("TotalCoinsGame"), frame * 10);
  for (int k = 0; k < kTrucks; ++k) EXPECT_EQ(store.getInt("Watchavideo" + std::to_string(k)), frame + k) << k;
  EXPECT_EQ(store.getFloat("Soundvolume"), static_cast<float>(frame) / 1024.0f);
  EXPECT_EQ(store.getString("CarName"), "truck-" + std::to_string(frame));
  EXPECT_EQ(store.getString("blob"), std::string(6000, static_cast<char>('a' + frame % 26)) + std::to_string(frame));
}

// The child plays frames until it is killed, reporting each frame number after its commit
// returned. Only async-safe work after fork: no gtest, no exit handlers.
[[noreturn]] void playFrames(const std::string& path, int reportFd) {
  {
    PrefStore store(path);
    for (std::int32_t frame = 1;; ++frame) {
      writeFrame(store, frame);
      store.commit();
      if (store.dirty()) ::_exit(3);  // a commit that failed would make the report a lie
      if (::write(reportFd, &frame, sizeof frame) != sizeof frame) ::_exit(4);
    }
  }
}

// Reads frame reports until `count` reaches `wanted` (or, with -1, until the pipe closes),
// keeping the last one.
void readReports(int fd, int wanted, int& count, std::int32_t& last) {
  while (wanted < 0 || count < wanted) {
    std::int32_t frame = 0;
    // The child writes whole 4-byte numbers, each atomic on a pipe, so reads never split one.
    const ssize_t n = ::read(fd, &frame, sizeof frame);
    if (n < 0 && errno == EINTR) continue;
    if (n != sizeof frame) break;
    last = frame;
    ++count;
  }
}

TEST(PrefStoreKill, KilledMidFrameLeavesTheLastCommittedFrameWhole) {
  // Different kill points across rounds; each round's result is checked exactly.
  for (int wanted : {1, 7, 40, 113, 250, 401}) {
    SCOPED_TRACE("killed after " + std::to_string(wanted) + " reports");
    TempDir dir;
    const std::string path = dir.file("prefs.db");

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      playFrames(path, fds[1]);
    }
    ::close(fds[1]);

    int count = 0;
    std::int32_t reported = 0;
    readReports(fds[0], wanted, count, reported);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Reports written before the kill may still sit in the pipe; the last of them is the newest
    // frame known to be committed.
    readReports(fds[0], -1, count, reported);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped on its own, status " << status;
    ASSERT_GE(count, wanted);
    ASSERT_EQ(reported, count) << "frames are reported in order, one each";

    Log log;
    PrefStore store(path, &log);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_TRUE(dir.filesStartingWith("prefs.db.damaged-").empty());
    // The kill may have landed after a commit returned but before its report was written, so the
    // save may be one frame ahead of the reports; never behind, never two ahead.
    const int saved = store.getInt("frame");
    EXPECT_TRUE(saved == reported || saved == reported + 1)
        << "saved frame " << saved << ", last reported " << reported;
    expectFrame(store, saved);
  }
}

}  // namespace
}  // namespace mh
