// The store against a real file: what reaches the disk and when, permissions, damaged saves,
// and a save that is locked by another copy of the game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "prefs_test_support.h"

namespace mh {
namespace {

using test::errorCount;
using test::logHas;
using test::modeOf;
using test::RawDb;
using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(PrefStoreFile, KeysOfOneFrameReachTheDiskInOneTransaction) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  PrefStore store(path);
  ASSERT_TRUE(store.persistent());
  EXPECT_EQ(store.path(), path);

  // A purchase: coins, ownership and the chosen name in one frame.
  store.setInt("TotalCoinsGame", 400);
  store.setInt("Car3", 1);
  store.setString("CarName", "Hauler");
  store.setFloat("Soundvolume", 0.5f);
  EXPECT_TRUE(store.dirty());

  RawDb raw(path);
  EXPECT_EQ(raw.scalar("SELECT count(*) FROM prefs"), "0") << "nothing is written before the frame ends";

  store.commit();
  EXPECT_EQ(store.commitCount(), 1u);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(raw.scalar("SELECT count(*) FROM prefs"), "4");
  EXPECT_EQ(raw.scalar("SELECT type || ':' || value FROM prefs WHERE key = 'TotalCoinsGame'"), "int:400");
  EXPECT_EQ(raw.scalar("SELECT type || ':' || value FROM prefs WHERE key = 'CarName'"), "string:Hauler");
  EXPECT_EQ(raw.scalar("SELECT type || ':' || value FROM prefs WHERE key = 'Soundvolume'"), "float:0.5");

  // An empty frame writes nothing.
  store.commit();
  EXPECT_EQ(store.commitCount(), 1u);

  // The next frame writes only what it changed.
  store.setInt("TotalCoinsGame", 300);
  store.commit();
  EXPECT_EQ(store.commitCount(), 2u);
  EXPECT_EQ(raw.scalar("SELECT value FROM prefs WHERE key = 'TotalCoinsGame'"), "300");
}

TEST(PrefStoreFile, ValuesSurviveReopenAndTheLastFrameIsSavedOnClose) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    PrefStore store(path);
    store.setInt("HighLev", 4);
    store.commit();
    store.setInt("CurLev", 3);  // written in the final frame, never committed by the engine
  }
  Log log;
  PrefStore store(path, &log);
  EXPECT_EQ(store.getInt("HighLev"), 4);
  EXPECT_EQ(store.getInt("CurLev"), 3);
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST(PrefStoreFile, FileAndDirectoriesAreOwnerOnly) {
  TempDir dir;
  const std::string path = dir.path() + "/data/mudhaul/prefs.db";
  const mode_t oldMask = ::umask(0);  // a permissive umask must not leak into the save
  {
    PrefStore store(path);
    store.setInt("TotalCoinsGame", 1);
    store.commit();
    // The WAL companions exist while the store is open.
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path + "-wal"), 0600u);
    EXPECT_EQ(modeOf(path + "-shm"), 0600u);
    EXPECT_EQ(modeOf(dir.path() + "/data/mudhaul"), 0700u);
    EXPECT_EQ(modeOf(dir.path() + "/data"), 0700u);
  }
  ::umask(oldMask);
}

TEST(PrefStoreFile, ExistingLooseFileIsTightenedButItsDirectoryIsLeftAlone) {
  TempDir dir;
  const std::string sub = dir.path() + "/shared";
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  ::chmod(sub.c_str(), 0755);
  const std::string path = sub + "/prefs.db";
  {
    PrefStore store(path);
    store.setInt("a", 1);
  }
  ::chmod(path.c_str(), 0644);
  PrefStore store(path);
  EXPECT_EQ(store.getInt("a"), 1);
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(modeOf(sub), 0755u);  // the player's own directory is theirs to set
}

// A save made by the store itself, with keys "key0".."key<n-1>" holding their number.
void makeSave(const std::string& path, int n) {
  PrefStore store(path);
  for (int i = 0; i < n; ++i) store.setInt("key" + std::to_string(i), i);
  store.commit();
}

std::string randomBytes(std::size_t n) {
  std::mt19937 rng(1234);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xff);
  return out;
}

struct DamageCase {
  const char* name;
  std::function<void(const std::string& path)> damage;
  bool someRowsSurvive;
};

TEST(PrefStoreFile, DamagedSaveIsMovedAsideAndTheGameGoesOn) {
  const DamageCase cases[] = {
      {"random bytes", [](const std::string& p) { writeFile(p, randomBytes(4096)); }, false},
      {"a text file", [](const std::string& p) { writeFile(p, "coins=100\n"); }, false},
      {"real save cut to 10 bytes",
       [](const std::string& p) {
         makeSave(p, 2000);
         std::filesystem::resize_file(p, 10);
       },
       false},
      {"real save cut in half",
       [](const std::string& p) {
         makeSave(p, 2000);
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
       },
       true},
      {"header intact, a page of garbage",
       [](const std::string& p) {
         makeSave(p, 2000);
         std::string bytes = readFile(p);
         const std::string junk = randomBytes(4096);
         bytes.replace(bytes.size() / 2 / 4096 * 4096, junk.size(), junk);
         writeFile(p, bytes);
       },
       true},
      {"another program's database",
       [](const std::string& p) {
         RawDb raw(p);
         raw.exec("CREATE TABLE prefs (name TEXT, score INTEGER); INSERT INTO prefs VALUES ('x', 1)");
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    c.damage(path);
    const std::string damagedBytes = readFile(path);

    Log log;
    std::size_t salvaged = 0;
    {
      PrefStore store(path, &log);
      EXPECT_TRUE(store.persistent());
      EXPECT_FALSE(store.dirty()) << "what was salvaged is already in the new file";
      ASSERT_EQ(errorCount(log), 1u);
      EXPECT_TRUE(logHas(log, "is damaged"));
      EXPECT_TRUE(logHas(log, "moved it to " + path + ".damaged-"));

      const auto copies = dir.filesStartingWith("prefs.db.damaged-");
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(readFile(dir.file(copies[0])), damagedBytes) << "the damaged file is kept as found";

      salvaged = store.size();
      for (int i = 0; i < 2000; ++i) {
        const std::string key = "key" + std::to_string(i);
        if (store.hasKey(key)) {
          EXPECT_EQ(store.getInt(key), i) << key;
        }
      }
      if (c.someRowsSurvive) {
        EXPECT_GT(salvaged, 0u);
        EXPECT_LT(salvaged, 2000u);
      } else {
        EXPECT_EQ(salvaged, 0u);
      }
      store.setInt("TotalCoinsGame", 77);
      store.commit();
    }
    // The new file is healthy: no second complaint, salvaged rows and new writes both kept.
    Log again;
    PrefStore store(path, &again);
    EXPECT_TRUE(again.lines().empty()) << again.lines().front().text;
    EXPECT_EQ(store.getInt("TotalCoinsGame"), 77);
    EXPECT_EQ(store.size(), salvaged + 1);
  }
}

TEST(PrefStoreFile, DamagedSaveTakesItsJournalAlong) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  makeSave(path, 10);
  std::string wal;
  {
    PrefStore store(path);
    store.setInt("TotalCoinsGame", 5000);
    store.commit();
    // The commit still sits in the WAL while the store is open. Being a later commit, it holds
    // only the changed table page, so the damaged header below stays the verdict.
    wal = readFile(path + "-wal");
  }
  ASSERT_FALSE(wal.empty());
  writeFile(path, randomBytes(8192));
  writeFile(path + "-wal", wal);

  Log log;
  PrefStore store(path, &log);
  EXPECT_TRUE(logHas(log, "is damaged"));
  EXPECT_FALSE(store.hasKey("TotalCoinsGame")) << "the fresh save starts empty";
  const auto copies = dir.filesStartingWith("prefs.db.damaged-");
  ASSERT_EQ(copies.size(), 2u);  // the file and its -wal, under matching names
  const std::string base = copies[0].size() < copies[1].size() ? copies[0] : copies[1];
  EXPECT_EQ(readFile(dir.file(base + "-wal")), wal);
}

TEST(PrefStoreFile, RepeatedDamageKeepsEveryCopy) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  for (const char* junk : {"first junk", "second junk"}) {
    writeFile(path, junk);
    PrefStore store(path);
  }
  const auto copies = dir.filesStartingWith("prefs.db.damaged-");
  ASSERT_EQ(copies.size(), 2u);
  std::vector<std::string> contents = {readFile(dir.file(copies[0])), readFile(dir.file(copies[1]))};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first junk", "second junk"}));
}

// What an older build left when it was killed between its two repair transactions: a healthy,
// empty save beside the moved-aside damaged one. The next launch takes back what it can read.
TEST(PrefStoreFile, EmptySaveBesideAMovedAsideCopyRecoversFromIt) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  makeSave(dir.file("prefs.db.damaged-20250101-120000"), 50);
  makeSave(dir.file("prefs.db.damaged-20240101-120000"), 3);
  std::filesystem::last_write_time(dir.file("prefs.db.damaged-20240101-120000"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  {
    RawDb empty(path);  // the healthy, empty file the older build committed first
    ASSERT_EQ(empty.exec("PRAGMA journal_mode=WAL; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                         "NULL CHECK (type IN ('int', 'float', 'string')), value) WITHOUT ROWID"),
              SQLITE_OK);
  }

  Log log;
  {
    PrefStore store(path, &log);
    EXPECT_EQ(store.size(), 50u) << "the newest copy is the one taken back";
    EXPECT_EQ(store.getInt("key49"), 49);
    EXPECT_FALSE(store.dirty()) << "the recovered values are saved at once";
    EXPECT_TRUE(logHas(log, "recovered 50 values from " + path + ".damaged-20250101-120000"));
    store.setInt("TotalCoinsGame", 5);
  }
  // Once the save holds something, the copies are left alone.
  Log again;
  PrefStore store(path, &again);
  EXPECT_EQ(store.size(), 51u);
  EXPECT_TRUE(again.lines().empty()) << again.lines().front().text;
}

// A database of another program passed as the save is neither written into nor moved aside.
TEST(PrefStoreFile, AnotherProgramsDatabaseIsLeftUntouched) {
  TempDir dir;
  const std::string path = dir.file("other.db");
  {
    RawDb raw(path);
    raw.exec("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1)");
  }
  const std::string before = readFile(path);
  Log log;
  {
    PrefStore store(path, &log);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(logHas(log, path + " is not a preference file (it holds 1 other tables and no prefs table)"));
    store.setInt("TotalCoinsGame", 9);
    store.commit();
    EXPECT_EQ(store.getInt("TotalCoinsGame"), 9) << "the game plays on in memory";
  }
  EXPECT_EQ(readFile(path), before);
  EXPECT_TRUE(dir.filesStartingWith("other.db.damaged-").empty());
}

TEST(PrefStoreFile, EmptyFileIsAFreshSaveNotADamagedOne) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  writeFile(path, "");  // what a crash right after creating the file leaves
  Log log;
  PrefStore store(path, &log);
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_TRUE(dir.filesStartingWith("prefs.db.damaged-").empty());
}

TEST(PrefStoreFile, UnusablePathFallsBackToMemory) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> makePath;
  };
  const Case cases[] = {
      {"path is a directory",
       [](const TempDir& d) {
         std::filesystem::create_directory(d.file("prefs.db"));
         return d.file("prefs.db");
       }},
      {"parent is a file",
       [](const TempDir& d) {
         writeFile(d.file("mudhaul"), "not a directory");
         return d.file("mudhaul") + "/prefs.db";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = c.makePath(dir);
    Log log;
    PrefStore store(path, &log);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(errorCount(log), 1u);
    EXPECT_TRUE(logHas(log, path));
    EXPECT_TRUE(logHas(log, "will not be saved"));
    store.setInt("coins", 3);
    store.commit();
    EXPECT_EQ(store.getInt("coins"), 3);
    EXPECT_FALSE(store.dirty());
  }
}

// Another copy of the game (or a person in the sqlite3 shell) holds the write lock: the frame's
// keys stay in memory, none of them reaches the file, and they all land once the lock is gone.
TEST(PrefStoreFile, LockedSaveKeepsTheFrameAndRetries) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  Log log;
  PrefStore store(path, &log);
  store.setInt("TotalCoinsGame", 1000);
  store.commit();

  RawDb other(path);
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
  store.setInt("TotalCoinsGame", 200);
  store.setInt("Car5", 1);
  for (int frame = 0; frame < 3; ++frame) {
    store.commit();
    EXPECT_TRUE(store.dirty());
  }
  EXPECT_EQ(store.commitCount(), 1u);
  EXPECT_EQ(errorCount(log), 1u) << "one message per run of failures, not one per frame";
  EXPECT_TRUE(logHas(log, "could not save progress"));
  EXPECT_EQ(store.getInt("TotalCoinsGame"), 200);
  EXPECT_EQ(store.getInt("Car5"), 1);
  EXPECT_EQ(other.scalar("SELECT value FROM prefs WHERE key = 'TotalCoinsGame'"), "1000");
  EXPECT_EQ(other.scalar("SELECT count(*) FROM prefs WHERE key = 'Car5'"), "0");

  ASSERT_EQ(other.exec("ROLLBACK"), SQLITE_OK);
  store.setFloat("Soundvolume", 0.25f);  // a later frame's key joins the retried ones
  store.commit();
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.commitCount(), 2u);
  EXPECT_TRUE(logHas(log, "works again"));
  EXPECT_EQ(other.scalar("SELECT value FROM prefs WHERE key = 'TotalCoinsGame'"), "200");
  EXPECT_EQ(other.scalar("SELECT value FROM prefs WHERE key = 'Car5'"), "1");
  EXPECT_EQ(other.scalar("SELECT value FROM prefs WHERE key = 'Soundvolume'"), "0.25");
}

// A save another program holds locked past the start-up wait can still be read: the game plays
// with its values, says so, keeps the player's changes in memory, and saves them over the file
// once a retry finds it free, taking the other program's changes to keys it did not touch.
TEST(PrefStoreFile, LockedSaveIsPlayedReadOnlyAndSavedOnceTheLockGoes) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  makeSave(path, 10);
  {
    RawDb raw(path);
    ASSERT_EQ(raw.exec("PRAGMA journal_mode=DELETE; UPDATE prefs SET value = 5000 WHERE key = 'key9'"), SQLITE_OK);
  }
  RawDb other(path);
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // readers may come in, writers may not

  Log log;
  PrefStore store(path, &log);
  EXPECT_TRUE(store.readOnly());
  EXPECT_FALSE(store.persistent());
  EXPECT_EQ(store.getInt("key9"), 5000) << "the save's values, not a fresh start";
  EXPECT_EQ(store.size(), 10u);
  EXPECT_EQ(store.unsavedReason(), "Progress will not be saved: the save file is in use by another program.");
  EXPECT_TRUE(logHas(log, path + " can be read but not written"));

  store.setInt("key9", 4000);
  store.setInt("TotalCoinsGame", 12);
  store.commit();
  EXPECT_TRUE(store.dirty()) << "nothing could be written";
  EXPECT_FALSE(store.retryWrite()) << "still locked";
  EXPECT_TRUE(store.readOnly());

  ASSERT_EQ(other.exec("ROLLBACK"), SQLITE_OK);
  ASSERT_EQ(other.exec("UPDATE prefs SET value = 77 WHERE key = 'key3'"), SQLITE_OK);  // its own change
  EXPECT_TRUE(store.retryWrite());
  EXPECT_TRUE(store.persistent());
  EXPECT_FALSE(store.readOnly());
  EXPECT_EQ(store.unsavedReason(), "");
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.getInt("key3"), 77) << "a key this copy never changed takes the file's value";
  EXPECT_EQ(other.scalar("SELECT value FROM prefs WHERE key = 'key9'"), "4000");
  EXPECT_EQ(other.scalar("SELECT value FROM prefs WHERE key = 'TotalCoinsGame'"), "12");
  EXPECT_EQ(other.scalar("SELECT value FROM prefs WHERE key = 'key3'"), "77");
}

// The same for a file or a folder the player cannot write (root can write anything, so only
// other accounts see it).
TEST(PrefStoreFile, ReadOnlySaveIsPlayedAndSavedOnceWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not bind root";
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
    TempDir dir;
    const std::string sub = dir.file("mudhaul");
    const std::string path = sub + "/prefs.db";
    makeSave(path, 3);
    const std::string locked = folder ? sub : path;
    ::chmod(locked.c_str(), folder ? 0500 : 0400);
    Log log;
    PrefStore store(path, &log);
    EXPECT_TRUE(store.readOnly());
    EXPECT_EQ(store.getInt("key2"), 2);
    EXPECT_EQ(store.unsavedReason(), "Progress will not be saved: the save file cannot be written.");
    store.setInt("key2", 20);
    store.commit();
    EXPECT_FALSE(store.retryWrite());
    ::chmod(locked.c_str(), 0700);
    EXPECT_TRUE(store.retryWrite());
    EXPECT_EQ(RawDb(path).scalar("SELECT value FROM prefs WHERE key = 'key2'"), "20");
  }
}

// Two copies of the game on one save: each writes only the keys it changed, so neither rolls back
// the other's progress with its stale copy.
TEST(PrefStoreFile, SecondCopyOnTheSameSaveWritesOnlyItsOwnChanges) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    PrefStore seed(path);
    seed.setInt("HighLev", 0);
    seed.setInt("TotalCoinsGame", 0);
  }
  PrefStore first(path);
  PrefStore second(path);
  first.setInt("HighLev", 5);
  first.commit();
  second.setInt("TotalCoinsGame", 900);
  second.commit();
  EXPECT_EQ(first.commitCount(), 1u);
  EXPECT_EQ(second.commitCount(), 1u);

  PrefStore after(path);
  EXPECT_EQ(after.getInt("HighLev"), 5);
  EXPECT_EQ(after.getInt("TotalCoinsGame"), 900);
}

// A copy that had the save open when another renamed a new file over it (a repair), or when a
// person deleted it, saves into the file now at the path, not into the one nobody reads again.
TEST(PrefStoreFile, ACopyWhoseFileWasReplacedSavesIntoTheNewOne) {
  for (bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "renamed over");
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    Log log;
    PrefStore store(path, &log);
    store.setInt("TotalCoinsGame", 300);
    store.setInt("HighLev", 4);
    store.commit();
    if (deleted) {
      for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
    } else {
      {
        PrefStore other(dir.file("other.db"));
        other.setInt("HighLev", 9);  // the other copy's own value for a key this copy did not change
        other.setInt("Car3", 1);
      }
      // As a repair does: the new file over the old, the old file's journal moved along with it.
      ASSERT_EQ(::rename(dir.file("other.db").c_str(), path.c_str()), 0);
      ASSERT_EQ(::rename((path + "-wal").c_str(), dir.file("old-wal").c_str()), 0);
      ::unlink((path + "-shm").c_str());
    }
    store.setInt("TotalCoinsGame", 800);
    store.commit();
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(logHas(log, "was replaced since this copy opened it"));
    store.setInt("Car5", 1);  // and later frames go there too
    store.commit();

    PrefStore after(path);
    EXPECT_EQ(after.getInt("TotalCoinsGame"), 800);
    EXPECT_EQ(after.getInt("Car5"), 1);
    EXPECT_EQ(after.getInt("HighLev"), deleted ? 4 : 9);
    EXPECT_EQ(after.getInt("Car3"), deleted ? 0 : 1);
  }
}

// A save is data. A trigger stored on the prefs table ran on the game's writes (one reading an
// endless recursive view hung the launch); a view, an index or a table beside the game's is no
// part of a save either. Such a file is repaired like a damaged one: its rows come back, what
// else it held stays in the moved-aside copy, and nothing of it runs.
TEST(PrefStoreFile, ASaveThatBringsItsOwnSqlIsRepairedWithoutRunningIt) {
  const char* forever =
      "CREATE VIEW forever AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
      "SELECT x FROM c;";
  const std::string cases[] = {
      std::string(forever) +
          "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN SELECT count(*) FROM forever; END;"
          "CREATE TRIGGER u AFTER UPDATE ON prefs BEGIN SELECT count(*) FROM forever; END;",
      forever,
      "CREATE INDEX by_value ON prefs(value)",
      "CREATE TABLE notes (x)",
  };
  for (const std::string& sql : cases) {
    SCOPED_TRACE(sql);
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    makeSave(path, 5);
    ASSERT_EQ(RawDb(path).exec(sql), SQLITE_OK);
    Log log;
    PrefStore store(path, &log);
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(logHas(log, "which is not part of a save")) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(store.getInt("key3"), 3);
    store.setInt("key3", 30);
    store.setInt("TotalCoinsGame", 5);
    store.commit();
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(RawDb(path).scalar("SELECT group_concat(type || ' ' || name) FROM sqlite_schema"), "table prefs");
    EXPECT_EQ(dir.filesStartingWith("prefs.db.damaged-").size(), 1u);
  }
}

// Another program holding the save with an exclusive lock at launch: nothing can be read then.
// The game plays on without its values and says so, and once the lock goes (the next scene
// change retries) it loads the save's values, which win over what was worked out from nothing,
// and saves what the session added.
TEST(PrefStoreFile, ASaveLockedExclusivelyAtLaunchIsLoadedOnceTheLockGoes) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    PrefStore seed(path);
    seed.setInt("TotalCoinsGame", 5000);
    seed.setInt("HighLev", 7);
  }
  auto other = std::make_unique<RawDb>(path);
  ASSERT_EQ(other->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"), SQLITE_OK);
  Log log;
  PrefStore store(path, &log);
  EXPECT_TRUE(store.readOnly());
  EXPECT_EQ(store.getInt("TotalCoinsGame"), 0);
  EXPECT_EQ(store.unsavedReason(), "Progress will not be saved: the save file is in use by another program.");
  store.setInt("TotalCoinsGame", 500);  // earned on top of the empty store it saw
  store.setInt("Car3", 1);
  store.commit();
  EXPECT_FALSE(store.retryWrite()) << "still locked";

  other.reset();
  EXPECT_TRUE(store.retryWrite());
  EXPECT_EQ(store.unsavedReason(), "");
  EXPECT_EQ(store.getInt("TotalCoinsGame"), 5000);
  EXPECT_EQ(store.getInt("HighLev"), 7);
  EXPECT_FALSE(store.dirty());
  PrefStore after(dir.file("prefs.db"));
  EXPECT_EQ(after.getInt("TotalCoinsGame"), 5000);
  EXPECT_EQ(after.getInt("Car3"), 1);
}

// Commits still in the journal, no index beside it and a folder the player cannot write: a
// fixed read of the main file alone saw older coins (5000, not 7000), and wrote the session's
// changes on that stale read once writable (5500, not 7500). The journal is read too.
TEST(PrefStoreFile, ASaveWhoseJournalCannotBeIndexedIsReadWithTheJournal) {
  TempDir dir;
  const std::string from = dir.file("phone.db");
  PrefStore writer(from);
  writer.setInt("TotalCoinsGame", 5000);
  writer.commit();
  ASSERT_EQ(RawDb(from).exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
  writer.setInt("TotalCoinsGame", 7000);
  writer.commit();
  // The files as a backup would bring them back: without the index.
  const std::string sub = dir.file("save");
  const std::string path = sub + "/prefs.db";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  std::filesystem::copy_file(from, path);
  std::filesystem::copy_file(from + "-wal", path + "-wal");
  ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);

  // The player's part, as a player whom the folder's mode binds (root writes anywhere: then a
  // child process as another account plays it, and says by its exit status what it saw).
  auto play = [&]() -> int {
    if (::chmod(sub.c_str(), 0500) != 0) return 2;
    PrefStore store(path);
    if (!store.readOnly()) return 3;
    if (store.getInt("TotalCoinsGame") != 7000) return 4;
    store.setInt("TotalCoinsGame", store.getInt("TotalCoinsGame") + 500);
    store.commit();
    if (::chmod(sub.c_str(), 0700) != 0) return 5;
    return store.retryWrite() ? 0 : 6;
  };
  int status = 0;
  if (::geteuid() != 0) {
    status = play();
  } else {
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);  // the other account may pass through
    for (const std::string& f : {sub, path, path + "-wal"}) ASSERT_EQ(::chown(f.c_str(), kNobody, kNobody), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
      ::_exit(play());
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 100;
  }
  EXPECT_EQ(status, 0) << "1 no other account, 3 not read-only, 4 an older read, 6 not writable again";
  EXPECT_EQ(RawDb(path).scalar("SELECT value FROM prefs WHERE key = 'TotalCoinsGame'"), "7500");
}

// A coin count stored past what an int holds, or as text, cannot be read: the newest
// moved-aside copy of the save gives it back when it has it, and the player is told.
TEST(PrefStoreFile, AnUnreadableStoredValueComesBackFromTheMovedAsideCopy) {
  for (const char* stored : {"2147483648", "9223372036854775807", "'lots'"}) {
    SCOPED_TRACE(stored);
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
      PrefStore old(dir.file("prefs.db.damaged-20260101-000000"));
      old.setInt("TotalCoinsGame", 4200);
    }
    makeSave(path, 3);
    ASSERT_EQ(
        RawDb(path).exec(std::string("INSERT OR REPLACE INTO prefs VALUES ('TotalCoinsGame', 'int', ") + stored + ")"),
        SQLITE_OK);
    Log log;
    PrefStore store(path, &log);
    EXPECT_EQ(store.getInt("TotalCoinsGame"), 4200);
    EXPECT_EQ(store.getInt("key2"), 2);
    EXPECT_NE(store.playerNote().find("TotalCoinsGame"), std::string::npos) << store.playerNote();
    EXPECT_EQ(RawDb(path).scalar("SELECT value FROM prefs WHERE key = 'TotalCoinsGame'"), "4200");
  }
  // With no copy to take it from, it reads as unset, and the player is told all the same.
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  makeSave(path, 1);
  ASSERT_EQ(RawDb(path).exec("INSERT INTO prefs VALUES ('TotalCoinsGame', 'int', 'lots')"), SQLITE_OK);
  PrefStore store(path);
  EXPECT_EQ(store.getInt("TotalCoinsGame"), 0);
  EXPECT_NE(store.playerNote().find("TotalCoinsGame"), std::string::npos);
}

// A journal left by another database beside the save (a restore that mixed up files) made the
// save read as another program's, and nothing could be saved or exported: the save alone is
// ours, so the journal is moved aside as damaged and the save opens.
TEST(PrefStoreFile, AJournalOfAnotherDatabaseIsMovedAside) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  makeSave(path, 5);
  ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
  RawDb other(dir.file("other.db"));
  ASSERT_EQ(other.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE notes (x);"
                       "INSERT INTO notes VALUES (1), (2)"),
            SQLITE_OK);
  std::filesystem::copy_file(dir.file("other.db-wal"), path + "-wal");

  Log log;
  PrefStore store(path, &log);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.unsavedReason(), "");
  EXPECT_EQ(store.getInt("key4"), 4);
  EXPECT_TRUE(logHas(log, "is the journal of another database"));
  EXPECT_EQ(dir.filesStartingWith("prefs.db-wal.damaged-").size(), 1u);
  store.setInt("TotalCoinsGame", 9);
  store.commit();
  EXPECT_FALSE(store.dirty());
}

}  // namespace
}  // namespace mh
