// The persistent key-value store that holds all of the player's progress (coins, owned trucks,
// upgrades, flags, volume). Components read and write it directly on the main thread; every
// read and write hits the in-memory table at once, so a value written by one component is seen
// by all others in the same frame. The engine calls commit() at the end of every frame: all keys
// changed during that frame reach the SQLite file in one transaction, so a purchase (coins and
// ownership) lands whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace mh {

class Log;
class SaveLock;

enum class PrefType { Int, Float, String };
const char* prefTypeName(PrefType t);

// One key and its value, as a save carries it to another machine (see save_transfer.h).
struct PrefRecord {
  std::string key;
  std::variant<std::int32_t, float, std::string> value;
  PrefType type() const { return static_cast<PrefType>(value.index()); }
};

// The game's own list of the keys it keeps: the type a key holds, or nothing for a key it
// does not know. A misspelt key reads 0 without complaint, so a store checks each read and
// write against the list once one is set (PrefStore::setCatalogue), and logs a warning the
// first time a key is missing from it or is used with an accessor of another type. Keys the
// engine keeps for itself start with "mudhaul." and are not the list's business. Each store
// has its own: the game sets it on the store of each engine it runs in; none by default.
using KeyCatalogue = std::optional<PrefType> (*)(std::string_view key);

class PrefStore {
 public:
  // An empty path keeps everything in memory (tests, scenarios that bring their own store).
  // Otherwise the file is opened or created in WAL mode, owner-only (0600, as are its -wal and
  // -shm companions), creating missing parent directories as 0700. A file SQLite cannot read as
  // ours is repaired: the rows that can still be read are written whole into a new file beside
  // it, the damaged file gets a second name "<path>.damaged-<timestamp>", and the new file is
  // renamed over the old in one step, so a kill at any moment leaves either the damaged save or
  // the repaired one. A save that opens empty beside such a copy takes back what it can read from
  // the newest one. Another program's database (other tables, no prefs table) is left untouched.
  // A file that can be read but not written (read-only, or locked by another program past the
  // start-up wait) is played read-only (see readOnly()). A file that cannot be used at all
  // leaves the store working in memory only. Either way the log has an error and
  // unsavedReason() a sentence for the player. Never throws for a bad file.
  // Several stores (or copies of the game) may share one file: each reads it once at start and
  // from then on writes only the keys it changed; while another holds the write lock, commits
  // fail and retry on later frames. Copies open the file one at a time (SaveLock), so copies
  // launched together on a new or a damaged file all end up saving into the same one; a copy
  // whose file was renamed over or deleted all the same saves into the file now at the path.
  explicit PrefStore(std::string path = {}, Log* log = nullptr);
  // Writes whatever the last frame left uncommitted: quitting must not lose a purchase made in
  // the final frame.
  ~PrefStore();

  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // An absent key, or one holding a value of another type, reads as 0, 0.0f or "" (or as the
  // given value).
  int getInt(const std::string& key) const { return getInt(key, 0); }
  float getFloat(const std::string& key) const { return getFloat(key, 0.0f); }
  std::string getString(const std::string& key) const { return getString(key, std::string()); }
  int getInt(const std::string& key, int absent) const;
  float getFloat(const std::string& key, float absent) const;
  std::string getString(const std::string& key, const std::string& absent) const;

  // A key holds one value of one type; setting another type replaces it. Writing the value a key
  // already holds (same type, same bits) marks nothing dirty, so components may write every frame.
  void setInt(const std::string& key, int v);
  void setFloat(const std::string& key, float v);
  void setString(const std::string& key, const std::string& v);

  // True when the key holds a value of any type. The game never deletes a key.
  bool hasKey(const std::string& key) const;

  // The key catalogue this store checks reads and writes against (null: none).
  void setCatalogue(KeyCatalogue catalogue) { catalogue_ = catalogue; }
  KeyCatalogue catalogue() const { return catalogue_; }

  // End of frame: writes every key whose value differs from what was last saved, in one
  // transaction. If nothing differs it does no disk work at all. On a SQLite error the in-memory
  // values stay as they are and stay dirty, so the next frame's commit retries.
  void commit();
  // True while some key differs from what was last saved (setting a key back to its saved value
  // within a frame clears it again).
  bool dirty() const { return changed_ > 0; }

  const std::string& path() const { return path_; }
  // False when the store runs in memory only: no path was given, or the file could not be used.
  bool persistent() const { return persistent_; }
  // The file could be read but not written (read-only file or folder, or locked by another
  // program past the start-up wait): the store plays with its values, keeps every change in
  // memory (dirty) and writes nothing until retryWrite() succeeds.
  bool readOnly() const { return readOnly_; }
  // Tries to open the file for writing again (briefly: a locked file is not waited for); on
  // success the changes made meanwhile are written over it, and keys this copy did not change
  // take the file's values. True when the store saves to its file.
  bool retryWrite();
  // One sentence for the player when a save file was named but progress is not being saved to
  // it (read-only, locked, unusable, someone else's); empty while saving works or when the
  // store is in memory by choice.
  const std::string& unsavedReason() const { return unsaved_; }
  // Transactions actually written since construction (saving values salvaged from a damaged
  // file counts as one).
  std::size_t commitCount() const { return commitCount_; }
  // Number of keys holding a value.
  std::size_t size() const { return entries_.size(); }

  // A reader found `key` holding `stored`, past what its readers expect, and read `read` in its
  // place (the game's key catalogue has the ranges): logged once per key, and the player is
  // told (playerNote()).
  void reportOutOfRange(const std::string& key, const std::string& stored, const std::string& read) const;
  // One sentence for the player about values the store had to correct or could not read;
  // empty when there is none. Shown once, then cleared.
  const std::string& playerNote() const { return note_; }
  void clearPlayerNote() { note_.clear(); }

  // Every key with its value and type, in key order (uncommitted changes included).
  std::vector<PrefRecord> records() const;
  // Makes the store hold exactly these keys (the import of a save from another machine): keys
  // not among them are deleted, and the file changes in one transaction, together with
  // whatever this store had not committed yet. False with the reason, and nothing changed, for
  // a store that cannot save (read-only, unusable file), while another copy of the game has the
  // file open, for a key listed twice, or a failed write.
  bool replaceAll(const std::vector<PrefRecord>& records, std::string& error);
  // The player's erase: every value (uncommitted ones too) is first written whole into a save
  // beside the file, "<path>.erased-<timestamp>" (`keptAt`), that opens like any save, and then
  // the store holds nothing, committed in one transaction as an import of an empty save is. The
  // copy is never read back by the game: a save that opens empty is refilled only from a
  // damaged one's copy, and never after an erase. A store in memory keeps no copy (`keptAt`
  // empty). False with the reason, and nothing changed, as for replaceAll or when the copy
  // cannot be written.
  bool eraseAll(std::string& keptAt, std::string& error);

 private:
  // Index 0 (monostate) stands for "no value"; it only ever appears as an entry's saved value.
  using Value = std::variant<std::monostate, std::int32_t, float, std::string>;
  struct Entry {
    Value value;
    Value saved;          // what the file holds for this key
    bool queued = false;  // already listed in pending_
  };
  using Node = std::unordered_map<std::string, Entry>::value_type;

  enum class OpenResult { Ok, Damaged, Unavailable, Foreign };
  struct Row {
    std::string key;
    Value value;
  };

  template <class T>
  void set(const std::string& key, const T& v);
  template <class T>
  const T* find(const std::string& key) const;

  void openFile();
  void openMemory();
  // Opens and checks the database; its rows go into the table (adopt(rows, true)), or into
  // *loaded when given.
  OpenResult openDatabase(const char* name, bool file, std::string& reason, int busyMs = 1000,
                          std::vector<Row>* loaded = nullptr);
  void openFileLocked();
  bool openReadOnly(const std::string& whyNotWritable, const char* forPlayer);
  // Reads a WAL-mode save whose index cannot be made beside it (a folder the player cannot
  // write) from a private copy of the file and its journal, so the newest commit is read.
  bool readCopy(std::vector<Row>& rows);
  // A journal of another database beside ours makes ours read as someone else's: when the
  // file alone is ours, the journal is moved aside as damaged. True when it was.
  bool moveForeignJournal();
  // The save exists but cannot be read now (another program holds it locked): played from an
  // empty table, and loaded when retryWrite() opens it.
  void openUnread(const std::string& why, const char* forPlayer);
  OpenResult loadRows(std::vector<Row>& rows, std::string& reason);
  static void salvageRows(sqlite3* db, std::vector<Row>& rows);
  void repair(const std::string& reason);
  void removeStaleRepairs();
  static bool writeSave(const std::string& file, const std::vector<Row>& rows, std::string& reason);
  void recoverMovedAside();
  std::string newestMovedAside() const;
  // Rows of the file that could not be read (a count stored as 2^31 or as text): taken from the
  // newest moved-aside copy when it has them.
  void restoreUnreadable();
  void addNote(const std::string& key) const;
  bool moveAside(std::string& movedTo, std::string& reason, bool keepInPlace);
  static void bindRow(sqlite3_stmt* stmt, const std::string& key, const Value& value);
  bool prepareStatements(std::string& reason);
  void closeDatabase();
  void adopt(std::vector<Row>& rows, bool alreadySaved);
  bool writePending(int& rc);
  // The file at path_ is no longer the one this store has open (another copy repaired it, or a
  // person deleted it): commits must go to the new one.
  bool fileReplaced() const;
  void rememberFile();
  bool reopenReplaced();

  // Against the key catalogue, if one is set; `type` is empty for hasKey, which any type may ask.
  void checkKey(const std::string& key, std::optional<PrefType> type) const;

  void info(const std::string& text) const;
  void warning(const std::string& text) const;
  void error(const std::string& text) const;

  std::string path_;
  Log* log_ = nullptr;
  KeyCatalogue catalogue_ = nullptr;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commitStmt_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool persistent_ = false;
  bool readOnly_ = false;
  int lastRc_ = 0;        // SQLite's answer to the last failed open step
  std::string unsaved_;   // for the player: why progress is not being saved
  bool failing_ = false;  // the last commit failed; the next success is worth a log line
  bool unread_ = false;   // the file's values were never read (openUnread)

  std::unordered_map<std::string, Entry> entries_;
  // Entries written since the last successful commit. Nodes of an unordered_map keep their
  // address across rehashing, and nothing is ever erased, so the pointers stay valid.
  std::vector<Node*> pending_;
  std::size_t changed_ = 0;                             // entries whose value differs from their saved value
  mutable std::unordered_set<std::string> reported_;    // keys the catalogue check warned about
  mutable std::unordered_set<std::string> outOfRange_;  // keys reported out of range
  mutable std::string note_;
  mutable std::vector<std::string> noted_;  // keys named in note_
  std::vector<std::string> unreadable_;     // keys whose stored row could not be read
  std::size_t commitCount_ = 0;
  std::unique_ptr<SaveLock> lock_;
  unsigned long long fileDev_ = 0, fileIno_ = 0;  // the file db_ has open
};

// Where the player's progress lives: $XDG_DATA_HOME/mudhaul/prefs.db, else
// $HOME/.local/share/mudhaul/prefs.db (the account's home directory when HOME is unset). Empty
// when no home directory can be found at all.
std::string defaultPrefsPath();

}  // namespace mh
