#include "engine/prefs/pref_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/save_lock.h"

namespace mh {

static_assert(sizeof(int) == sizeof(std::int32_t), "stored integers are 32-bit");

namespace {

// A frame stalls at most this long when another copy of the game holds the write lock; after
// that the commit gives up and the next frame tries again.
constexpr int kCommitBusyMs = 20;
// At start-up a longer wait is fine, and reading the saved progress is worth it.
constexpr int kOpenBusyMs = 1000;
// A read-only save tries to become writable again at each scene change: a short try, since a
// scene change the player waits for must not stall on it.
constexpr int kRetryBusyMs = 50;
// Copies open the save one at a time (SaveLock); a repair of the largest save takes a fraction
// of a second, so a copy still opening after this long has hung, and the others go ahead.
constexpr int kOpeningWaitMs = 10000;
// The save's user_version after an import: its keys are what the player chose, so a save
// that holds none is not one that lost them, and is not refilled from a moved-aside copy.
constexpr int kImportedMark = 1;

// The type column is text so the file explains itself in the sqlite3 shell.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value"
    ") WITHOUT ROWID";

int primary(int rc) { return rc & 0xff; }

bool isDamage(int rc) { return primary(rc) == SQLITE_CORRUPT || primary(rc) == SQLITE_NOTADB; }

std::string describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db) {
    const char* msg = sqlite3_errmsg(db);
    if (msg && text != msg) text += std::string(": ") + msg;
  }
  return text;
}

std::string errnoText() { return std::strerror(errno); }

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Creates every missing directory above the file as 0700 (the save holds nothing for other
// accounts to read). Directories that already exist are left as their owner set them.
bool makeParentDirs(const std::string& file, std::string& reason) {
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  std::filesystem::path sofar;
  for (const auto& part : parent) {
    sofar /= part;
    const std::string dir = sofar.string();
    if (dir == "/") continue;  // always there (and emscripten's file system refuses to mkdir it)
    if (::mkdir(dir.c_str(), 0700) == 0) {
      ::chmod(dir.c_str(), 0700);  // the umask may have taken bits away; make it exact
      continue;
    }
    if (errno != EEXIST) {
      reason = "cannot create directory " + dir + ": " + errnoText();
      return false;
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      reason = dir + " is not a directory";
      return false;
    }
  }
  return true;
}

// Creates the file ourselves so it is 0600 from its first byte, whatever the umask; SQLite then
// gives the -wal and -shm files it creates the same mode as the database file.
bool prepareFileMode(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    reason = errnoText();
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    ok = false;
  }
  if (ok && (st.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
  ::close(fd);
  // Companions left by an older build or another tool get the same treatment.
  for (const char* suffix : {"-wal", "-shm"}) ::chmod((path + suffix).c_str(), 0600);
  return ok;
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Runs a statement that needs no parameters, handing each result row's first column to onRow.
template <class F>
int run(sqlite3* db, const char* sql, F&& onRow) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    onRow(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int run(sqlite3* db, const char* sql) {
  return run(db, sql, [](const char*) {});
}

// Switching a new file to WAL needs every other connection out of the way, and SQLite answers
// "busy" at once instead of waiting: copies of the game launched together on a new save meet
// exactly that. At start-up it is worth retrying for as long as the open may wait anyway.
template <class F>
int runRetrying(sqlite3* db, const char* sql, int waitMs, F&& onRow) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (unsigned attempt = 0;; ++attempt) {
    const int rc = run(db, sql, onRow);
    if (primary(rc) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) return rc;
    // Spread the copies out a little so they do not keep colliding in step.
    ::usleep(500 + (static_cast<unsigned>(::getpid()) * 7919u + attempt * 104729u) % 2000u);
  }
}

// A save file is data, never code: a trigger or a view stored in it may call no function
// that is not safe in a schema, nothing may change the schema behind SQLite's back, and a query
// that runs past its deadline (an endless recursive view or trigger) is interrupted. The
// schema check in loadRows() then sends any such file to repair.
void guard(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

// Opening, checking and salvaging a save of a few thousand rows takes milliseconds; a file
// that keeps SQLite busy for seconds is doing something no save of ours does.
constexpr int kOpenWorkMs = 5000;

class WorkLimit {
 public:
  WorkLimit(sqlite3* db, int ms) : db_(db), until_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {
    if (db_) sqlite3_progress_handler(db_, 1000, &WorkLimit::past, this);
  }
  ~WorkLimit() {
    if (db_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  }
  WorkLimit(const WorkLimit&) = delete;
  WorkLimit& operator=(const WorkLimit&) = delete;

 private:
  static int past(void* self) {
    return std::chrono::steady_clock::now() > static_cast<WorkLimit*>(self)->until_ ? 1 : 0;
  }
  sqlite3* db_;
  std::chrono::steady_clock::time_point until_;
};

// Steps a prepared statement that returns no rows and readies it for the next use.
int stepOnce(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

template <class T>
bool sameBits(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, float>)
    // Bitwise, so a NaN written every frame is "unchanged" and 0.0 vs -0.0 is a real change.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  else
    return a == b;
}

template <class T, class V>
bool holds(const V& value, const T& v) {
  const T* p = std::get_if<T>(&value);
  return p && sameBits(*p, v);
}

template <class V>
bool sameValue(const V& a, const V& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return true;
        else
          return sameBits(x, *std::get_if<T>(&b));
      },
      a);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening

PrefStore::PrefStore(std::string path, Log* log) : path_(std::move(path)), log_(log) {
  if (path_.empty())
    openMemory();
  else
    openFile();
}

PrefStore::~PrefStore() {
  if (dirty()) commit();
  closeDatabase();
}

void PrefStore::openMemory() {
  std::string reason;
  if (openDatabase(":memory:", false, reason) != OpenResult::Ok) {
    // Only an allocation failure gets here; reads and writes still work on the table.
    closeDatabase();
    error("prefs: cannot start the in-memory store (" + reason + ")");
  }
  persistent_ = false;
}

void PrefStore::openFile() {
  std::string reason;
  if (!makeParentDirs(path_, reason)) {
    error("prefs: cannot use " + path_ + " (" + reason + "); progress made in this session will not be saved");
    unsaved_ = "Progress will not be saved: the save folder cannot be made.";
    openMemory();
    return;
  }
  lock_ = std::make_unique<SaveLock>(path_);
  if (!lock_->lockOpening(kOpeningWaitMs))
    warning("prefs: another copy of the game has been opening " + path_ + " for " +
            std::to_string(kOpeningWaitMs / 1000) + " s; opening it anyway");
  openFileLocked();
  if (persistent_) rememberFile();
  // Shared before the opening lock goes, so an import never finds this copy between the two.
  if (!lock_->holdInUse(kOpenBusyMs))
    warning("prefs: " + path_ + " is being replaced by an import; playing on without waiting for it");
  lock_->unlockOpening();
}

void PrefStore::openFileLocked() {
  std::string reason;
  errno = 0;
  if (!prepareFileMode(path_, reason)) {
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS) {
      if (!openReadOnly(reason, "the save file cannot be written")) openUnread(reason, "the save file cannot be read");
      return;
    }
    error("prefs: cannot use " + path_ + " (" + reason + "); progress made in this session will not be saved");
    unsaved_ = "Progress will not be saved: the save file cannot be used.";
    openMemory();
    return;
  }

  switch (openDatabase(path_.c_str(), true, reason)) {
    case OpenResult::Ok: {
      persistent_ = true;
      int mark = 0;
      run(db_, "PRAGMA user_version", [&](const char* v) { mark = std::atoi(v); });
      if (entries_.empty() && mark != kImportedMark) recoverMovedAside();
      if (!unreadable_.empty()) restoreUnreadable();
      return;
    }
    case OpenResult::Foreign:
      closeDatabase();
      if (moveForeignJournal()) {
        openFileLocked();
        return;
      }
      error("prefs: " + path_ + " is not a preference file (" + reason +
            "); leaving it untouched, progress made in this session will not be saved");
      unsaved_ = "Progress will not be saved: the save file belongs to another program.";
      openMemory();
      return;
    case OpenResult::Unavailable: {
      closeDatabase();
      const int p = primary(lastRc_);
      const char* why = p == SQLITE_BUSY || p == SQLITE_LOCKED ? "the save file is in use by another program"
                        : p == SQLITE_READONLY || p == SQLITE_CANTOPEN || p == SQLITE_PERM
                            ? "the save file cannot be written"
                            : "the save file cannot be used";
      if (openReadOnly(reason, why)) return;
      openUnread(reason, why);
      return;
    }
    case OpenResult::Damaged:
      break;
  }
  repair(reason);
}

// The save can perhaps still be read: its values are played with, and writes wait in memory
// until retryWrite() finds the file writable. False when it cannot be read either.
bool PrefStore::openReadOnly(const std::string& whyNotWritable, const char* forPlayer) {
  std::vector<Row> rows;
  bool ok = false;
  // A WAL-mode save in a folder we cannot write may lack the index SQLite needs to read it
  // shared; read as a fixed file then, which sees what the last checkpoint left. Never for a
  // locked file: a fixed read ignores the lock and could see a write half done.
  std::string uri = "file:";
  for (const char c : path_) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      uri += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  const int locked = primary(lastRc_);
  // A fixed read ignores the journal: with commits still in it, it would read older values,
  // which this copy would later write back over the newer ones. The journal is read from a
  // private copy then, or the save is not read at all until it can be opened.
  struct stat wal;
  const bool journal = ::stat((path_ + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
  for (const std::string* name : {&path_, &uri}) {
    if (name == &uri && (locked == SQLITE_BUSY || locked == SQLITE_LOCKED)) break;
    if (name == &uri && journal) {
      rows.clear();
      ok = readCopy(rows);
      break;
    }
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(name->c_str(), &db, flags, nullptr) == SQLITE_OK) {
      guard(db);
      const WorkLimit limit(db, kOpenWorkMs + kOpenBusyMs);
      sqlite3_busy_timeout(db, kOpenBusyMs);
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      std::swap(db, db_);
      std::string ignored;
      rows.clear();
      ok = loadRows(rows, ignored) == OpenResult::Ok;
      std::swap(db, db_);
    }
    sqlite3_close_v2(db);
    if (ok) break;
  }
  if (!ok) return false;
  openMemory();
  adopt(rows, true);
  readOnly_ = true;
  unsaved_ = std::string("Progress will not be saved: ") + forPlayer + ".";
  error("prefs: " + path_ + " can be read but not written (" + whyNotWritable + "); playing with its " +
        std::to_string(entries_.size()) + " values, progress made in this session will not be saved until it can be");
  return true;
}

void PrefStore::openUnread(const std::string& why, const char* forPlayer) {
  openMemory();
  readOnly_ = true;
  unread_ = true;
  unsaved_ = std::string("Progress will not be saved: ") + forPlayer + ".";
  error("prefs: cannot read " + path_ + " now (" + why +
        "); playing without its values, which are loaded once it can be opened (tried at each scene change)");
}

bool PrefStore::readCopy(std::vector<Row>& rows) {
  std::error_code ec;
  std::string dir = (std::filesystem::temp_directory_path(ec) / "mudhaul-read-XXXXXX").string();
  if (ec || !::mkdtemp(dir.data())) return false;
  const std::string copy = dir + "/prefs.db";
  bool ok = std::filesystem::copy_file(path_, copy, ec) && !ec;
  if (ok) ok = std::filesystem::copy_file(path_ + "-wal", copy + "-wal", ec) && !ec;
  sqlite3* db = nullptr;
  if (ok && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    guard(db);
    const WorkLimit limit(db, kOpenWorkMs);
    std::swap(db, db_);
    std::string ignored;
    ok = loadRows(rows, ignored) == OpenResult::Ok;
    std::swap(db, db_);
  } else {
    ok = false;
  }
  sqlite3_close_v2(db);
  std::filesystem::remove_all(dir, ec);
  if (ok) info("prefs: read " + path_ + " with its journal from a private copy (its folder cannot be written)");
  return ok;
}

bool PrefStore::moveForeignJournal() {
  const std::string wal = path_ + "-wal";
  struct stat st;
  if (::stat(wal.c_str(), &st) != 0 || st.st_size == 0) return false;
  std::error_code ec;
  std::string dir = (std::filesystem::temp_directory_path(ec) / "mudhaul-read-XXXXXX").string();
  if (ec || !::mkdtemp(dir.data())) return false;
  const std::string copy = dir + "/prefs.db";
  bool ours = std::filesystem::copy_file(path_, copy, ec) && !ec;
  sqlite3* db = nullptr;
  if (ours && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    guard(db);
    const WorkLimit limit(db, kOpenWorkMs);
    std::swap(db, db_);
    std::vector<Row> rows;
    std::string ignored;
    ours = loadRows(rows, ignored) == OpenResult::Ok;
    std::swap(db, db_);
  } else {
    ours = false;
  }
  sqlite3_close_v2(db);
  std::filesystem::remove_all(dir, ec);
  if (!ours) return false;
  const std::string movedTo = wal + ".damaged-" + timestamp();
  if (::rename(wal.c_str(), movedTo.c_str()) != 0) return false;
  ::unlink((path_ + "-shm").c_str());
  error("prefs: " + wal + " is the journal of another database, not of this save; moved it to " + movedTo);
  return true;
}

bool PrefStore::retryWrite() {
  if (!readOnly_) return persistent_;
  sqlite3* memory = db_;
  sqlite3_stmt* statements[] = {begin_, commitStmt_, rollback_, upsert_};
  db_ = nullptr;
  begin_ = commitStmt_ = rollback_ = upsert_ = nullptr;
  std::string reason;
  errno = 0;
  std::vector<Row> rows;
  if (prepareFileMode(path_, reason) &&
      openDatabase(path_.c_str(), true, reason, kRetryBusyMs, unread_ ? &rows : nullptr) == OpenResult::Ok) {
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
    sqlite3_close_v2(memory);
    readOnly_ = false;
    persistent_ = true;
    unsaved_.clear();
    rememberFile();
    if (unread_) {
      // What this session wrote to keys the file holds was worked out from an empty save
      // (coins from 0, first-launch counters): the file's values are the player's progress.
      unread_ = false;
      const std::size_t loaded = rows.size();
      for (Row& r : rows) {
        auto [it, inserted] = entries_.try_emplace(std::move(r.key));
        Entry& e = it->second;
        if (!inserted && !sameValue(e.value, e.saved)) --changed_;
        e.value = r.value;
        e.saved = std::move(r.value);
      }
      info("prefs: " + path_ + " can be read now; loaded its " + std::to_string(loaded) + " values");
    }
    info("prefs: " + path_ + " can be written again; saving progress");
    commit();
    return true;
  }
  closeDatabase();
  db_ = memory;
  begin_ = statements[0];
  commitStmt_ = statements[1];
  rollback_ = statements[2];
  upsert_ = statements[3];
  return false;
}

// The repaired save is written whole beside the damaged one and renamed over it in one step, so
// at every moment the file at path_ is either the damaged save or the repaired one: a kill
// during repair can never leave a healthy but empty save that hides what could still be read.
void PrefStore::repair(const std::string& reason) {
  std::vector<Row> rows;
  salvageRows(db_, rows);
  closeDatabase();

  removeStaleRepairs();
  const std::string temp = path_ + ".repair-" + std::to_string(::getpid());
  std::string movedTo, why;
  if (!writeSave(temp, rows, why)) {
    ::unlink(temp.c_str());
    error("prefs: " + path_ + " is damaged (" + reason + ") and no repaired copy could be written (" + why +
          "); leaving it untouched, progress made in this session will not be saved");
    openMemory();
    adopt(rows, false);
    commit();
    return;
  }
  if (!moveAside(movedTo, why, true)) {
    ::unlink(temp.c_str());
    // Writing a fresh file over it would destroy what a person might still recover by hand.
    error("prefs: " + path_ + " is damaged (" + reason + ") and could not be moved aside (" + why +
          "); leaving it untouched, progress made in this session will not be saved");
    openMemory();
    adopt(rows, false);
    commit();
    return;
  }
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    why = errnoText();
    ::unlink(temp.c_str());
    error("prefs: cannot put the repaired " + path_ + " in place (" + why +
          "); progress made in this session will not be saved");
    openMemory();
    adopt(rows, false);
    commit();
    return;
  }
  error("prefs: " + path_ + " is damaged (" + reason + "); moved it to " + movedTo + " and starting from the " +
        std::to_string(rows.size()) + " values that could be read");
  if (!rows.empty()) ++commitCount_;  // the repaired file was written in one transaction

  std::string freshReason;
  if (openDatabase(path_.c_str(), true, freshReason) != OpenResult::Ok) {
    closeDatabase();
    error("prefs: cannot open the repaired " + path_ + " (" + freshReason +
          "); progress made in this session will not be saved");
    openMemory();
    adopt(rows, false);
    commit();
    return;
  }
  persistent_ = true;
}

// A repair killed before its rename leaves its half-made file; nothing else would ever remove
// it. One whose process is still alive may be repairing right now and is left alone.
void PrefStore::removeStaleRepairs() {
  const std::filesystem::path file(path_);
  const std::string prefix = file.filename().string() + ".repair-";
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::string pid = name.substr(prefix.size());
    for (const char* suffix : {"-wal", "-journal", "-shm"})
      if (pid.ends_with(suffix)) pid.resize(pid.size() - std::strlen(suffix));
    char* end = nullptr;
    const long n = std::strtol(pid.c_str(), &end, 10);
    if (pid.empty() || *end != '\0' || n <= 0) continue;
    if (n != ::getpid() && ::kill(static_cast<pid_t>(n), 0) != 0 && errno == ESRCH) stale.push_back(e.path());
  }
  for (const auto& p : stale) {
    std::filesystem::remove(p, ec);
    info("prefs: removed " + p.string() + ", left by a repair that did not finish");
  }
}

// Writes a complete save (table and rows, one transaction) into a new file.
bool PrefStore::writeSave(const std::string& file, const std::vector<Row>& rows, std::string& reason) {
  ::unlink(file.c_str());  // a leftover of a repair that was killed
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    reason = "cannot create " + file + ": " + errnoText();
    return false;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) guard(db);
  sqlite3_stmt* insert = nullptr;
  if (rc == SQLITE_OK) rc = run(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = run(db, kCreateTable);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1, &insert,
                            nullptr);
  for (const Row& row : rows) {
    if (rc != SQLITE_OK) break;
    bindRow(insert, row.key, row.value);
    rc = stepOnce(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_finalize(insert);
  if (rc == SQLITE_OK) rc = run(db, "COMMIT");
  // The save runs in WAL mode; switching now, while nobody else has the file, costs nothing.
  if (rc == SQLITE_OK) rc = run(db, "PRAGMA journal_mode=WAL");
  if (rc != SQLITE_OK) reason = describe(db, rc);
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
    reason = "cannot close " + file;
    rc = SQLITE_ERROR;
  }
  return rc == SQLITE_OK;
}

// A store that opens empty beside a moved-aside copy of a damaged save has lost something: an
// older build emptied saves this way when it was killed while repairing one, and a person may
// have deleted the file. What can be read from the newest copy comes back.
std::string PrefStore::newestMovedAside() const {
  const std::filesystem::path file(path_);
  const std::string prefix = file.filename().string() + ".damaged-";
  std::error_code ec;
  std::filesystem::path newest;
  std::filesystem::file_time_type newestTime{};
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !e.is_regular_file(ec)) continue;
    if (name.ends_with("-wal") || name.ends_with("-journal") || name.ends_with("-shm") || name.ends_with(".lock"))
      continue;
    const auto when = e.last_write_time(ec);
    if (ec) continue;
    if (newest.empty() || when > newestTime || (when == newestTime && e.path() > newest)) {
      newest = e.path();
      newestTime = when;
    }
  }
  return newest.string();
}

void PrefStore::recoverMovedAside() {
  const std::filesystem::path newest = newestMovedAside();
  if (newest.empty()) return;

  sqlite3* db = nullptr;
  std::vector<Row> rows;
  if (sqlite3_open_v2(newest.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    guard(db);
    salvageRows(db, rows);
  }
  sqlite3_close(db);
  if (rows.empty()) return;
  const std::size_t count = rows.size();
  adopt(rows, false);
  commit();
  warning("prefs: " + path_ + " was empty; recovered " + std::to_string(count) + " values from " + newest.string());
}

PrefStore::OpenResult PrefStore::openDatabase(const char* name, bool file, std::string& reason, int busyMs,
                                              std::vector<Row>* loaded) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(name, &db_, flags, nullptr);
  auto fail = [&](int code) {
    lastRc_ = code;
    reason = describe(db_, code);
    return isDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  guard(db_);
  const WorkLimit limit(db_, kOpenWorkMs + busyMs);
  sqlite3_busy_timeout(db_, busyMs);
  // Until the file proves healthy, closing must not checkpoint: that would fold the WAL into a
  // damaged file and delete it, destroying the very thing moveAside() keeps for the player.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Read-only look first, so a damaged file is moved aside exactly as it was found. The save is
  // a few hundred rows, so checking it costs well under a millisecond.
  std::string check;
  rc = run(db_, "PRAGMA quick_check", [&](const char* line) {
    if (check.empty()) check = line;
  });
  if (rc != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    reason = "integrity check: " + check;
    return OpenResult::Damaged;
  }

  // Rows are read before anything is written, for the same reason.
  std::vector<Row> rows;
  if (const OpenResult r = loadRows(rows, reason); r != OpenResult::Ok) return r;

  if (file) {
    std::string mode;
    rc = runRetrying(db_, "PRAGMA journal_mode=WAL", busyMs, [&](const char* m) { mode = m; });
    if (rc != SQLITE_OK) return fail(rc);
    if (mode != "wal")
      warning("prefs: " + path_ + " cannot use WAL mode (got \"" + mode +
              "\"); saving still works, but each frame's write is slower");
  }
  // NORMAL, not FULL: in WAL mode a commit is then atomic and survives the game being killed (the
  // pages are in the OS once the commit returns); only a power loss can roll back the last few
  // frames, never leave half of one. FULL would add an fsync to every frame that changes a key,
  // on the main thread, and the volume slider changes a key every frame while dragged.
  rc = run(db_, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return fail(rc);
  rc = runRetrying(db_, kCreateTable, busyMs, [](const char*) {});
  if (rc != SQLITE_OK) return fail(rc);

  if (!prepareStatements(reason)) return OpenResult::Unavailable;
  sqlite3_busy_timeout(db_, kCommitBusyMs);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (loaded)
    *loaded = std::move(rows);
  else
    adopt(rows, true);
  return OpenResult::Ok;
}

namespace {

// One row of the prefs table as the store holds it; false for a row this build cannot make
// sense of (wrong storage class, unknown type, out of range).
template <class Value>
bool decodeRow(sqlite3_stmt* stmt, std::string& key, Value& value) {
  if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return false;
  key.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
             static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
  if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT) return false;
  const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
  const int storage = sqlite3_column_type(stmt, 2);
  if (type == "int") {
    if (storage != SQLITE_INTEGER) return false;
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(v);
    return true;
  }
  if (type == "float") {
    if (storage == SQLITE_NULL) {
      // SQLite stores a bound NaN as NULL.
      value = std::numeric_limits<float>::quiet_NaN();
      return true;
    }
    if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return false;
    const double v = sqlite3_column_double(stmt, 2);
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return false;
    value = static_cast<float>(v);
    return true;
  }
  if (type == "string") {
    if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) return false;
    const void* p =
        storage == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, 2)) : sqlite3_column_blob(stmt, 2);
    const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2));
    value = std::string(p ? static_cast<const char*>(p) : "", p ? n : 0);
    return true;
  }
  return false;
}

}  // namespace

PrefStore::OpenResult PrefStore::loadRows(std::vector<Row>& rows, std::string& reason) {
  // A lock or an I/O error says nothing about the file's health; only SQLite's own verdict of
  // corruption, or a table that is not ours, sends the file aside.
  auto fail = [&](int rc, bool foreign) {
    lastRc_ = rc;
    reason = foreign ? "not a preference file (" + describe(db_, rc) + ")" : describe(db_, rc);
    return foreign || isDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
  };
  // The schema must be exactly the game's: the prefs table and nothing else. Anything more
  // (a trigger that fires on the game's writes, a view, an index, another table) is repaired
  // like damage, so what the file brought along is left in the moved-aside copy.
  bool haveTable = false;
  int otherTables = 0;
  std::string extra;
  int rc = run(db_, "SELECT type || ' ' || name FROM sqlite_schema", [&](const char* line) {
    const std::string entry = line;
    const std::string name = entry.substr(entry.find(' ') + 1);
    if (entry == "table prefs")
      haveTable = true;
    else if (name.starts_with("sqlite_"))
      return;  // SQLite's own (statistics, sequences)
    else if (entry.starts_with("table "))
      ++otherTables;
    if (extra.empty() && entry != "table prefs") extra = entry;
  });
  if (rc != SQLITE_OK) return fail(rc, false);
  if (!haveTable && otherTables > 0) {
    // Someone else's database, passed by mistake: adding our table to it would be a write into
    // a file that is not ours, and moving it aside would hide it from its owner.
    reason = "it holds " + std::to_string(otherTables) + " other tables and no prefs table";
    return OpenResult::Foreign;
  }
  if (!extra.empty()) {
    lastRc_ = SQLITE_CORRUPT;
    reason = "it holds " + extra.substr(0, extra.find(' ')) + " \"" + extra.substr(extra.find(' ') + 1) +
             "\", which is not part of a save";
    return OpenResult::Damaged;
  }
  if (!haveTable) return OpenResult::Ok;  // a new save
  // Its columns as the game made them: a generated column would be code too.
  std::string columns;
  rc = run(db_, "SELECT name || ':' || hidden FROM pragma_table_xinfo('prefs')", [&](const char* c) {
    columns += c;
    columns += ';';
  });
  if (rc != SQLITE_OK) return fail(rc, false);
  if (columns != "key:0;type:0;value:0;") {
    lastRc_ = SQLITE_CORRUPT;
    reason = "its prefs table has other columns than a save's";
    return OpenResult::Damaged;
  }

  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return fail(rc, primary(rc) == SQLITE_ERROR);
  std::size_t skipped = 0;
  Row row;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (decodeRow(stmt, row.key, row.value)) {
      rows.push_back(std::move(row));
    } else {
      ++skipped;
      if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT)
        unreadable_.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return fail(rc, false);
  if (skipped > 0) warning("prefs: " + path_ + ": ignored " + std::to_string(skipped) + " rows this build cannot read");
  return OpenResult::Ok;
}

// Reads what it can from a damaged file. writable_schema lets SQLite read a file shorter than
// its header claims (a truncated save); a scan stops at the first bad page, so a second scan
// from the other end collects the rows beyond it.
void PrefStore::salvageRows(sqlite3* db, std::vector<Row>& rows) {
  if (!db) return;
  const WorkLimit limit(db, kOpenWorkMs);
  // Only ever a table: a view of that name would be code the file brought along.
  bool table = false;
  run(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", [&](const char*) { table = true; });
  // Reading a file shorter than its header says needs the schema writable; defensive mode
  // forbids that, and this connection only reads.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
  run(db, "PRAGMA writable_schema=ON");
  if (!table) {
    // A truncated file may have lost the schema page's type column but not the table.
    int n = 0;
    run(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs' AND type != 'table'",
        [&](const char* c) { n = std::atoi(c); });
    if (n > 0) return;
  }
  std::map<std::string, Value> found;
  for (const char* sql :
       {"SELECT key, type, value FROM prefs ORDER BY key", "SELECT key, type, value FROM prefs ORDER BY key DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      break;
    }
    std::string key;
    Value value;
    while (sqlite3_step(stmt) == SQLITE_ROW)
      if (decodeRow(stmt, key, value)) found.emplace(key, value);
    sqlite3_finalize(stmt);
  }
  for (auto& [key, value] : found) rows.push_back({key, std::move(value)});
}

bool PrefStore::moveAside(std::string& movedTo, std::string& reason, bool keepInPlace) {
  const std::string base = path_ + ".damaged-" + timestamp();
  int n = 0;
  auto nextName = [&] {
    do movedTo = n++ == 0 ? base : base + "-" + std::to_string(n - 1);
    while (exists(movedTo) || exists(movedTo + "-wal"));
  };
  nextName();
  // Kept in place, the file gets its second name by a hard link, and the repaired copy is
  // renamed over the first: the save's name never points at nothing. Where links are not
  // possible it is renamed, and a launch that then finds an empty save recovers from the copy.
  bool linked = false;
  if (keepInPlace) {
    // Another copy of the game repairing the same save may take a name between the look and
    // the link: then the next name, never a rename over its copy.
    while (!(linked = ::link(path_.c_str(), movedTo.c_str()) == 0) && errno == EEXIST && n < 1000) nextName();
  }
  if (!linked && ::rename(path_.c_str(), movedTo.c_str()) != 0) {
    reason = errnoText();
    return false;
  }
  // The journal may hold the damaged file's newest frames. It goes along under the matching name,
  // so the pair still opens in the sqlite3 shell, and the fresh file never mistakes it for its own.
  for (const char* suffix : {"-wal", "-journal"}) {
    const std::string from = path_ + suffix;
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) continue;
    if (st.st_size == 0) {  // opening a WAL-mode file creates an empty one; nothing to keep
      ::unlink(from.c_str());
      continue;
    }
    if (::rename(from.c_str(), (movedTo + suffix).c_str()) != 0 && ::unlink(from.c_str()) != 0) {
      reason = "cannot move " + from + ": " + errnoText();
      return false;
    }
  }
  ::unlink((path_ + "-shm").c_str());  // only an index of the WAL, rebuilt on open
  return true;
}

bool PrefStore::prepareStatements(std::string& reason) {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commitStmt_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
  };
  for (const auto& [stmt, sql] : statements) {
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
      reason = describe(db_, rc);
      return false;
    }
  }
  return true;
}

void PrefStore::closeDatabase() {
  for (sqlite3_stmt** stmt : {&begin_, &commitStmt_, &rollback_, &upsert_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void PrefStore::adopt(std::vector<Row>& rows, bool alreadySaved) {
  for (Row& row : rows) {
    auto [it, inserted] = entries_.try_emplace(std::move(row.key));
    Entry& e = it->second;
    if (alreadySaved && !inserted && !sameValue(e.value, e.saved)) {
      // Changed here since it was read (a save that was read-only until now): this copy's value
      // stays, to be written over what the file holds.
      e.saved = std::move(row.value);
      if (sameValue(e.value, e.saved)) --changed_;
      continue;
    }
    e.value = std::move(row.value);
    if (alreadySaved) {
      e.saved = e.value;
    } else if (!e.queued) {
      e.queued = true;
      pending_.push_back(&*it);
      ++changed_;
    }
  }
  rows.clear();
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

template <class T>
const T* PrefStore::find(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : std::get_if<T>(&it->second.value);
}

int PrefStore::getInt(const std::string& key, int absent) const {
  checkKey(key, PrefType::Int);
  const auto* v = find<std::int32_t>(key);
  return v ? *v : absent;
}

float PrefStore::getFloat(const std::string& key, float absent) const {
  checkKey(key, PrefType::Float);
  const auto* v = find<float>(key);
  return v ? *v : absent;
}

std::string PrefStore::getString(const std::string& key, const std::string& absent) const {
  checkKey(key, PrefType::String);
  const auto* v = find<std::string>(key);
  return v ? *v : absent;
}

bool PrefStore::hasKey(const std::string& key) const {
  checkKey(key, std::nullopt);
  return entries_.contains(key);
}

template <class T>
void PrefStore::set(const std::string& key, const T& v) {
  auto [it, inserted] = entries_.try_emplace(key);
  Entry& e = it->second;
  if (holds(e.value, v)) return;  // the common case: a component rewriting what it read
  const bool wasChanged = !sameValue(e.value, e.saved);
  e.value = v;
  const bool isChanged = !holds(e.saved, v);
  if (isChanged && !wasChanged) ++changed_;
  if (!isChanged && wasChanged) --changed_;
  if (isChanged && !e.queued) {
    e.queued = true;
    pending_.push_back(&*it);
  }
}

void PrefStore::setInt(const std::string& key, int v) {
  checkKey(key, PrefType::Int);
  set<std::int32_t>(key, v);
}
void PrefStore::setFloat(const std::string& key, float v) {
  checkKey(key, PrefType::Float);
  set<float>(key, v);
}
void PrefStore::setString(const std::string& key, const std::string& v) {
  checkKey(key, PrefType::String);
  set<std::string>(key, v);
}

// ---------------------------------------------------------------------------------------------
// The key catalogue

const char* prefTypeName(PrefType t) {
  switch (t) {
    case PrefType::Int:
      return "integer";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

void PrefStore::checkKey(const std::string& key, std::optional<PrefType> type) const {
  if (!catalogue_ || key.starts_with("mudhaul.")) return;
  const std::optional<PrefType> kept = catalogue_(key);
  if (kept && (!type || *type == *kept)) return;
  // Once per key: a panel reads its keys every frame.
  if (!reported_.insert(key).second) return;
  if (!kept)
    warning("prefs: \"" + key + "\" is not in the key catalogue (used as " + (type ? prefTypeName(*type) : "any type") +
            ")");
  else
    warning("prefs: \"" + key + "\" is in the key catalogue as " + prefTypeName(*kept) + " but used as " +
            prefTypeName(*type));
}

// ---------------------------------------------------------------------------------------------
// Saving

void PrefStore::bindRow(sqlite3_stmt* stmt, const std::string& key, const Value& value) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    sqlite3_bind_text(stmt, 2, "int", 3, SQLITE_STATIC);
    sqlite3_bind_int(stmt, 3, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_text(stmt, 2, "float", 5, SQLITE_STATIC);
    sqlite3_bind_double(stmt, 3, *f);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(stmt, 2, "string", 6, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
}

bool PrefStore::writePending(int& rc) {
  if (!db_ || !begin_) {
    rc = SQLITE_MISUSE;
    return false;
  }
  // IMMEDIATE takes the write lock up front, so a second copy of the game fails us here, before
  // anything is written, rather than at COMMIT.
  if ((rc = stepOnce(begin_)) != SQLITE_OK) return false;
  for (const Node* node : pending_) {
    const Entry& e = node->second;
    if (sameValue(e.value, e.saved)) continue;  // changed, then set back within the frame
    bindRow(upsert_, node->first, e.value);
    rc = stepOnce(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_OK) return false;
  }
  return (rc = stepOnce(commitStmt_)) == SQLITE_OK;
}

void PrefStore::commit() {
  if (changed_ == 0) {
    for (Node* node : pending_) node->second.queued = false;
    pending_.clear();
    return;
  }
  if (readOnly_) return;  // kept in memory, dirty, until retryWrite() succeeds
  if (persistent_ && fileReplaced() && !reopenReplaced()) return;
  int rc = SQLITE_OK;
  if (!writePending(rc)) {
    const std::string why = describe(db_, rc);
    if (db_ && !sqlite3_get_autocommit(db_)) stepOnce(rollback_);
    // Once per run of failures: a locked or full disk fails every frame until it is fixed.
    if (!failing_)
      error("prefs: could not save progress to " + (path_.empty() ? "memory" : path_) + " (" + why +
            "); keeping it in memory and retrying every frame");
    failing_ = true;
    return;
  }
  for (Node* node : pending_) {
    node->second.saved = node->second.value;
    node->second.queued = false;
  }
  pending_.clear();
  changed_ = 0;
  ++commitCount_;
  if (failing_) {
    info("prefs: saving progress to " + path_ + " works again");
    failing_ = false;
  }
}

void PrefStore::rememberFile() {
  struct stat st;
  if (::stat(path_.c_str(), &st) == 0) {
    fileDev_ = st.st_dev;
    fileIno_ = st.st_ino;
  }
}

bool PrefStore::fileReplaced() const {
  if (fileIno_ == 0) return false;
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) return errno == ENOENT;
  return st.st_dev != fileDev_ || st.st_ino != fileIno_;
}

// Another copy of the game moved a new file into place (a repair it began before this copy
// had the save open; the opening lock keeps copies launched together from it), or a person
// deleted the save. Writing on into the old file would save into something nobody reads again:
// this copy opens the new one and writes there what it knows. Keys it changed keep its value;
// keys it did not change take the new file's value, or are written to it when it has none.
bool PrefStore::reopenReplaced() {
  warning("prefs: " + path_ + " was replaced since this copy opened it; saving to the new file");
  // Closing must not checkpoint: that would delete the journal by its name, which may now be
  // the new file's.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  closeDatabase();
  std::string reason;
  std::vector<Row> rows;
  errno = 0;
  if (!makeParentDirs(path_, reason) || !prepareFileMode(path_, reason) ||
      openDatabase(path_.c_str(), true, reason, kRetryBusyMs, &rows) != OpenResult::Ok) {
    closeDatabase();
    // Played on in memory, as a save that cannot be written is; the next scene change tries again.
    if (!failing_) error("prefs: cannot open the new " + path_ + " (" + reason + "); keeping progress in memory");
    failing_ = true;
    openMemory();
    readOnly_ = true;
    unsaved_ = "Progress will not be saved: the save file cannot be used.";
    return false;
  }
  rememberFile();
  std::unordered_set<std::string> inFile;
  for (const Row& r : rows) inFile.insert(r.key);
  for (Node& node : entries_) {
    Entry& e = node.second;
    if (std::holds_alternative<std::monostate>(e.value) || inFile.contains(node.first)) continue;
    // The new file lacks it: written there with the next commit.
    const bool wasChanged = !sameValue(e.value, e.saved);
    e.saved = std::monostate{};
    if (!wasChanged) ++changed_;
    if (!e.queued) {
      e.queued = true;
      pending_.push_back(&node);
    }
  }
  adopt(rows, true);
  return true;
}

void PrefStore::addNote(const std::string& key) const {
  if (std::find(noted_.begin(), noted_.end(), key) != noted_.end()) return;
  noted_.push_back(key);
  std::string names;
  for (std::size_t i = 0; i < noted_.size() && i < 3; ++i) names += (i ? ", " : "") + noted_[i];
  if (noted_.size() > 3) names += " and " + std::to_string(noted_.size() - 3) + " more";
  note_ = "Some saved progress was damaged and has been corrected (" + names + ").";
}

void PrefStore::reportOutOfRange(const std::string& key, const std::string& stored, const std::string& read) const {
  if (!outOfRange_.insert(key).second) return;  // once per key: panels read every frame
  warning("prefs: \"" + key + "\" holds " + stored + ", outside what the game reads; read as " + read);
  addNote(key);
}

void PrefStore::restoreUnreadable() {
  std::vector<std::string> keys;
  for (std::string& k : unreadable_)
    if (!entries_.contains(k)) keys.push_back(std::move(k));
  unreadable_.clear();
  if (keys.empty()) return;
  std::vector<Row> copied;
  const std::string copy = newestMovedAside();
  if (!copy.empty()) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      guard(db);
      salvageRows(db, copied);
    }
    sqlite3_close(db);
  }
  std::vector<Row> restored;
  for (const std::string& key : keys) {
    const auto it = std::find_if(copied.begin(), copied.end(), [&](const Row& r) { return r.key == key; });
    if (it != copied.end()) {
      restored.push_back(*it);
      warning("prefs: \"" + key + "\" could not be read from " + path_ + "; took its value from " + copy);
    } else {
      warning("prefs: \"" + key + "\" could not be read from " + path_ + " and no copy has it; it reads as unset");
    }
    addNote(key);
  }
  if (restored.empty()) return;
  adopt(restored, false);
  commit();
}

// ---------------------------------------------------------------------------------------------
// Moving a whole save

std::vector<PrefRecord> PrefStore::records() const {
  std::vector<PrefRecord> out;
  out.reserve(entries_.size());
  for (const auto& [key, e] : entries_) {
    if (const auto* i = std::get_if<std::int32_t>(&e.value))
      out.push_back({key, *i});
    else if (const auto* f = std::get_if<float>(&e.value))
      out.push_back({key, *f});
    else if (const auto* s = std::get_if<std::string>(&e.value))
      out.push_back({key, *s});
  }
  std::sort(out.begin(), out.end(), [](const PrefRecord& a, const PrefRecord& b) { return a.key < b.key; });
  return out;
}

bool PrefStore::replaceAll(const std::vector<PrefRecord>& records, std::string& err) {
  if (readOnly_ || (!persistent_ && !unsaved_.empty())) {
    err = unsaved_.empty() ? "the save cannot be written" : unsaved_;
    return false;
  }
  // A copy playing on the save would write its own values over the imported ones.
  if (lock_ && !lock_->beAlone()) {
    err = "another copy of mudhaul is using this save; close it, then import again";
    return false;
  }
  struct Share {
    SaveLock* lock;
    ~Share() {
      if (lock) lock->shareAgain();
    }
  } share{lock_.get()};
  std::unordered_map<std::string, Entry> next;
  next.reserve(records.size());
  for (const PrefRecord& r : records) {
    Value v = std::visit([](const auto& x) { return Value(x); }, r.value);
    auto [it, inserted] = next.try_emplace(r.key);
    if (!inserted) {
      err = "the key \"" + r.key + "\" is listed twice";
      return false;
    }
    it->second.saved = v;
    it->second.value = std::move(v);
  }
  if (db_ && begin_) {
    // One transaction: the old keys go and the new ones arrive together, or not at all.
    int rc = stepOnce(begin_);
    if (rc == SQLITE_OK) rc = run(db_, "DELETE FROM prefs");
    if (rc == SQLITE_OK) rc = run(db_, ("PRAGMA user_version = " + std::to_string(kImportedMark)).c_str());
    for (const auto& [key, e] : next) {
      if (rc != SQLITE_OK) break;
      bindRow(upsert_, key, e.value);
      rc = stepOnce(upsert_);
      sqlite3_clear_bindings(upsert_);
    }
    if (rc == SQLITE_OK) rc = stepOnce(commitStmt_);
    if (rc != SQLITE_OK) {
      err = "could not write " + (path_.empty() ? std::string("the store") : path_) + " (" + describe(db_, rc) + ")";
      if (!sqlite3_get_autocommit(db_)) stepOnce(rollback_);
      return false;
    }
  }
  // pending_ points into the old table: it goes first.
  pending_.clear();
  entries_ = std::move(next);
  changed_ = 0;
  ++commitCount_;
  failing_ = false;
  return true;
}

bool PrefStore::eraseAll(std::string& keptAt, std::string& err) {
  keptAt.clear();
  if (readOnly_ || (!persistent_ && !unsaved_.empty())) {
    err = unsaved_.empty() ? "the save cannot be written" : unsaved_;
    return false;
  }
  if (persistent_) {
    std::vector<Row> rows;
    rows.reserve(entries_.size());
    for (const auto& [key, e] : entries_)
      if (e.value.index() != 0) rows.push_back({key, e.value});
    std::string at = path_ + ".erased-" + timestamp();
    for (int n = 0; exists(at) || exists(at + "-wal"); ++n)
      at = path_ + ".erased-" + timestamp() + "-" + std::to_string(n);
    std::string why;
    if (!writeSave(at, rows, why)) {
      ::unlink(at.c_str());
      err = "could not keep a copy of the save before erasing it (" + why + ")";
      return false;
    }
    if (!replaceAll({}, err)) {
      // Nothing was erased: the copy would only be a second of the same save.
      ::unlink(at.c_str());
      return false;
    }
    keptAt = at;
    info("prefs: " + path_ + " erased; its values are kept in " + at);
    return true;
  }
  return replaceAll({}, err);
}

// ---------------------------------------------------------------------------------------------

void PrefStore::info(const std::string& text) const {
  if (log_) log_->info(text);
}
void PrefStore::warning(const std::string& text) const {
  if (log_) log_->warning(text);
}
void PrefStore::error(const std::string& text) const {
  if (log_) log_->error(text);
}

std::string defaultPrefsPath() {
  auto trimmed = [](std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
  };
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return trimmed(xdg) + "/mudhaul/prefs.db";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  if (home.empty()) return {};
  return trimmed(home) + "/.local/share/mudhaul/prefs.db";
}

}  // namespace mh
