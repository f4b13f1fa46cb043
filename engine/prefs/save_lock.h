// How copies of the game sharing one save know of each other: two locks on a small file beside
// the save ("<save>.lock"), both released by the system when a copy exits or is killed.
//   - The opening lock is held, exclusive, while a copy opens the save and perhaps repairs it.
//     A repair renames a new file over the save; a copy that opened the old one meanwhile would
//     go on writing into a file nobody reads again. So copies open one after the other.
//   - The in-use lock is held, shared, for as long as a copy plays on the save. A copy that must
//     be alone with it (the import of a save from another machine) asks for it exclusive.
// The locks belong to the open lock file, not to the process, so two stores in one process
// (a test's two copies) see each other as two copies would. Where the lock file cannot be made
// (a folder the player cannot write) every request succeeds: nobody can repair or replace the
// save there either.
#pragma once

#include <string>

namespace mh {

class SaveLock {
 public:
  explicit SaveLock(const std::string& savePath);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Waits up to waitMs for the opening lock; false when another copy still holds it then.
  bool lockOpening(int waitMs);
  void unlockOpening();
  // Waits up to waitMs for the shared in-use lock (a copy importing holds it exclusive).
  bool holdInUse(int waitMs);
  // The in-use lock made exclusive: false at once while any other copy holds the save.
  bool beAlone();
  // Back to sharing the save with copies launched later.
  void shareAgain();

  const std::string& path() const { return path_; }

 private:
  bool request(int start, short type, int waitMs);

  std::string path_;
  int fd_ = -1;
};

}  // namespace mh
