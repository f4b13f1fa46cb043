// A whole save as one JSON file, so progress can move to another machine: every key with its
// type and value, a format version, and a checksum that shows a file damaged or edited since
// it was written. The format is described in docs/save_file.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/prefs/pref_store.h"

namespace mh {

// The version this build writes, and the newest it reads.
inline constexpr int kSaveFileVersion = 1;
// A save file larger than this is no save of ours (a save with a best run stored for every
// level is well under a MiB), and one nested deeper than this neither (the format nests 3).
inline constexpr std::size_t kSaveFileMaxBytes = 16u << 20;
inline constexpr int kSaveFileMaxDepth = 8;

// The file's text for these records (in the order given; records() gives key order).
// `exportedAt` is a free-form note of when, carried along but not checked. Keys and string
// values that are not UTF-8 (JSON text cannot carry them) are carried as hex. False only for
// a text too large to be read back.
bool saveFileText(const std::vector<PrefRecord>& records, const std::string& exportedAt, std::string& text,
                  std::string& error);
// Reads a save file's text back into records; false with one sentence for the player when the
// text is not a save of ours, was made by a newer build, is malformed (a member named twice
// in one object, nesting deeper than the format's), or fails its checksum (and then `records`
// is left empty). The size and the depth are checked before any parsing.
bool parseSaveFile(const std::string& text, std::vector<PrefRecord>& records, std::string& error);

// The checksum of records as the file stores it ("crc32:" and eight hex digits).
std::string saveFileChecksum(const std::vector<PrefRecord>& records, int version = kSaveFileVersion);

// Writes the store's keys to `file` (owner-only, written beside it and renamed into place, so
// an existing file is replaced whole or left as it was). Returns the number of keys, or -1
// with the reason.
long exportSave(const PrefStore& store, const std::string& file, std::string& error);
// Reads `file` and makes the store hold exactly its keys, in one committed transaction. Returns
// the number of keys, or -1 with the reason, and then the store is unchanged.
long importSave(PrefStore& store, const std::string& file, std::string& error);
// The two halves of importSave: reading and checking the file (false with the reason), and
// putting its records into the store (-1 with a whole sentence naming `file`).
bool readSaveFile(const std::string& file, std::vector<PrefRecord>& records, std::string& error);
long importRecords(PrefStore& store, const std::string& file, const std::vector<PrefRecord>& records,
                   std::string& error);

}  // namespace mh
