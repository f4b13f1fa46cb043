#include "engine/prefs/save_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace mh {

namespace {
// Byte offsets of the two locks in the lock file.
constexpr int kOpening = 0;
constexpr int kInUse = 1;
}  // namespace

SaveLock::SaveLock(const std::string& savePath) : path_(savePath + ".lock") {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);  // releases both locks
}

bool SaveLock::request(int start, short type, int waitMs) {
#if defined(F_OFD_SETLK)
  if (fd_ < 0) return true;
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return true;  // locks unsupported here: nobody else has them either
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::usleep(1000);
  }
#else
  (void)start;
  (void)type;
  (void)waitMs;
  return true;  // one copy at a time where the platform has no such locks (a browser tab)
#endif
}

bool SaveLock::lockOpening(int waitMs) { return request(kOpening, F_WRLCK, waitMs); }
void SaveLock::unlockOpening() { request(kOpening, F_UNLCK, 0); }
bool SaveLock::holdInUse(int waitMs) { return request(kInUse, F_RDLCK, waitMs); }
bool SaveLock::beAlone() { return request(kInUse, F_WRLCK, 0); }
void SaveLock::shareAgain() { request(kInUse, F_RDLCK, 0); }

}  // namespace mh
