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
// A save file larger than this is no save of ours (the largest real saves are a few KiB).
inline constexpr std::size_t kSaveFileMaxBytes = 64u << 20;

// The file's text for these records (in the order given; records() gives key order).
// `exportedAt` is a free-form note of when, carried along but not checked. False with the
// reason for a key that is not UTF-8 text (JSON cannot carry it; string values that are not
// UTF-8 are carried as hex).
bool saveFileText(const std::vector<PrefRecord>& records, const std::string& exportedAt, std::string& text,
                  std::string& error);
// Reads a save file's text back into records; false with one sentence for the player when the
// text is not a save of ours, was made by a newer build, is malformed, or fails its checksum
// (and then `records` is left empty).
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

}  // namespace mh
