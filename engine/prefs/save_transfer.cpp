/*
 * Turns the contents of a preference store into a JSON text with a checksum, and such a text back
 * into records. Export runs from the store's records through saveFileText to a temporary file that
 * is renamed into place. Import runs the other way: readSaveFile loads a bounded amount of text,
 * parseSaveFile checks it from the outside in, and importRecords hands the result to the store.
 * Both directions meet in saveFileChecksum, which hashes the records rather than the JSON, so they
 * must agree on what each record's bytes are. The store is touched last, after the whole file has
 * passed.
 */
#include "engine/prefs/save_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

namespace mh {

namespace {

// Written into each file, demanded by the reader and hashed as the first item of the checksum, so
// changing it makes files already exported unreadable.
constexpr const char* kFormat = "mudhaul-save";

// These tags are part of the file format and of the checksum: parseSaveFile compares against the
// same three words, so a change here must be made there too.
const char* typeTag(PrefType t) {
  switch (t) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

// Well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF): what JSON text can
// carry as it stands.
bool validUtf8(const std::string& s) {
  // Each pass reads a lead byte, takes the length and top bits from it, then adds six bits per
  // following byte. E2 82 AC gives 2, then 0x82, then 0x20AC, the euro sign.
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the string is refused here, before the loop below would
    // read past it.
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0 in two
    // bytes, which is below 0x80, so it is refused as overlong. F5 passes the lead byte test but
    // decodes to at least 0x140000 and fails the upper bound.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

std::string toHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Takes either case of digit, and an empty text gives empty bytes. On a bad digit `out` keeps the
// bytes decoded so far, so callers must drop it when this returns false.
bool fromHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// CRC-32 as zip and PNG use it (reflected, polynomial 0xEDB88320).
std::uint32_t crc32(const std::string& data) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // Eight steps, one per bit. For i = 128, seven shifts bring c down to 1, and the eighth
      // drops that bit and leaves 0xEDB88320 as the table entry.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  // The unsigned char matters: a plain char may be negative, and its sign bits would spill into c
  // before the mask picks the table index.
  for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// "<length>:<bytes>," — so no key or value can run into the next, whatever bytes it holds.
void netstring(std::string& out, const std::string& s) {
  out += std::to_string(s.size());
  out += ':';
  out += s;
  out += ',';
}

// How deep arrays and objects nest, outside strings; stops counting past `limit`.
int nestingDepth(const std::string& text, int limit) {
  // A rough scan that needs no valid JSON. Brackets inside strings are skipped, with escapes
  // followed so that \" does not end a string. {"keys":[{}]} gives 3.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // Returning at the first level past the limit also keeps `depth` from growing with a long
      // run of brackets.
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// The float's exact bits; every NaN counts as the one quiet NaN a file can carry.
std::uint32_t floatBits(float f) { return std::isnan(f) ? 0x7FC00000u : std::bit_cast<std::uint32_t>(f); }

}  // namespace

// Hashes a canonical form, so the JSON's spacing, member order and hex spelling do not count,
// while the order of the records does. The key "ab" holding the int 7 adds "2:ab,3:int,1:7,". The
// export note is left out and may differ without harm.
std::string saveFileChecksum(const std::vector<PrefRecord>& records, int version) {
  std::string canon;
  netstring(canon, kFormat);
  netstring(canon, std::to_string(version));
  for (const PrefRecord& r : records) {
    netstring(canon, r.key);
    // The type is hashed as well, so the int 1 ("3:int,1:1,") and the string "1" ("6:string,1:1,")
    // do not give the same bytes.
    netstring(canon, typeTag(r.type()));
    if (const auto* i = std::get_if<std::int32_t>(&r.value)) {
      netstring(canon, std::to_string(*i));
    } else if (const auto* f = std::get_if<float>(&r.value)) {
      // Bits rather than decimal text, so the sum does not depend on how a number is printed: 1.5
      // is always 3fc00000, and 0 and -0 stay distinct.
      char buf[16];
      std::snprintf(buf, sizeof buf, "%08x", floatBits(*f));
      netstring(canon, buf);
    } else {
      netstring(canon, std::get<std::string>(r.value));
    }
  }
  char out[16];
  std::snprintf(out, sizeof out, "%08x", crc32(canon));
  return std::string("crc32:") + out;
}

bool saveFileText(const std::vector<PrefRecord>& records, const std::string& exportedAt, std::string& text,
                  std::string& error) {
  using nlohmann::json;
  json keys = json::array();
  for (const PrefRecord& r : records) {
    // The JSON library's dump throws on a string that is not UTF-8, so such keys go under another
    // member name, which also tells the reader to decode them.
    json e = validUtf8(r.key) ? json{{"key", r.key}, {"type", typeTag(r.type())}}
                              : json{{"keyHex", toHex(r.key)}, {"type", typeTag(r.type())}};
    if (const auto* i = std::get_if<std::int32_t>(&r.value)) {
      e["value"] = *i;
    } else if (const auto* f = std::get_if<float>(&r.value)) {
      // JSON has no numbers for NaN and the infinities, so they travel as words. The "float" type
      // keeps them apart from a real string "nan".
      if (std::isnan(*f))
        e["value"] = "nan";
      else if (std::isinf(*f))
        e["value"] = *f > 0 ? "inf" : "-inf";
      else
        e["value"] = static_cast<double>(*f);  // exact, and printed short enough to read back to the same float
    } else {
      const std::string& s = std::get<std::string>(r.value);
      if (validUtf8(s))
        e["value"] = s;
      else
        e["hex"] = toHex(s);
    }
    keys.push_back(std::move(e));
  }
  json doc = {{"format", kFormat},
              {"version", kSaveFileVersion},
              {"exported", exportedAt},
              {"checksum", saveFileChecksum(records)},
              {"keys", std::move(keys)}};
  text = doc.dump(2) + "\n";
  // The same limit the reader applies, so a file that could not be imported again is refused while
  // the player still has the save.
  if (text.size() > kSaveFileMaxBytes) {
    error = "the save is too large to export (" + std::to_string(text.size()) + " bytes; a save file holds at most " +
            std::to_string(kSaveFileMaxBytes) + ")";
    return false;
  }
  return true;
}

bool parseSaveFile(const std::string& text, std::vector<PrefRecord>& out, std::string& error) {
  using nlohmann::json;
  out.clear();
  // Records gather in a local list and move to `out` on the last step, so each early return leaves
  // `out` empty.
  std::vector<PrefRecord> records;
  if (text.size() > kSaveFileMaxBytes) {
    error = "it is too large to be a save (" + std::to_string(text.size()) + " bytes)";
    return false;
  }
  // Before parsing: a few megabytes of "[" would take gigabytes as a tree.
  if (nestingDepth(text, kSaveFileMaxDepth) > kSaveFileMaxDepth) {
    error = "it nests deeper than a save file does (more than " + std::to_string(kSaveFileMaxDepth) + " levels)";
    return false;
  }
  // JSON leaves a member named twice to the reader, and the last one would win silently.
  std::vector<std::unordered_set<std::string>> members;
  std::string twice;
  const json::parser_callback_t onEvent = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      members.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      if (!members.empty()) members.pop_back();
    } else if (event == json::parse_event_t::key && !members.empty() && parsed.is_string()) {
      if (!members.back().insert(parsed.get<std::string>()).second && twice.empty()) twice = parsed.get<std::string>();
    }
    return true;
  };
  // With false as the last argument a syntax error yields a discarded value instead of an
  // exception.
  const json doc = json::parse(text, onEvent, false);
  if (doc.is_discarded()) {
    error = "it is not a readable save file (damaged or cut short: not valid JSON)";
    return false;
  }
  if (!twice.empty()) {
    error = "it names the member \"" + twice + "\" twice in one object (which one counts is not clear)";
    return false;
  }
  // The order of the tests matters: indexing a const object by a name it lacks is undefined, so
  // contains() comes before each lookup here and below.
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat) {
    error = "it is not a mudhaul save file (no \"format\": \"" + std::string(kFormat) + "\")";
    return false;
  }
  const json& version = doc.contains("version") ? doc["version"] : json();
  if (!version.is_number_integer() || version.get<long long>() < 1) {
    error = "its version is missing or not a whole number from 1 up";
    return false;
  }
  // Checked before the keys, so a newer file whose entries look different is answered with "update
  // mudhaul" and not called malformed. Past this point the version fits an int.
  if (version.get<long long>() > kSaveFileVersion) {
    error = "it was made by a newer mudhaul (save file version " + std::to_string(version.get<long long>()) +
            "; this build reads up to version " + std::to_string(kSaveFileVersion) + "): update mudhaul to import it";
    return false;
  }
  if (!doc.contains("keys") || !doc["keys"].is_array()) {
    error = "it has no list of keys";
    return false;
  }
  std::unordered_set<std::string> seen;
  std::size_t index = 0;
  for (const json& e : doc["keys"]) {
    const std::string where = "entry " + std::to_string(index++);
    // The hex form counts when there is no "key" at all; with both members present "key" is used.
    const bool hexKey = e.is_object() && !e.contains("key") && e.contains("keyHex") && e["keyHex"].is_string();
    if (!e.is_object() || (!hexKey && (!e.contains("key") || !e["key"].is_string())) || !e.contains("type") ||
        !e["type"].is_string()) {
      error = where + " of its keys has no \"key\" or \"type\"";
      return false;
    }
    PrefRecord r;
    if (!hexKey) {
      r.key = e["key"].get<std::string>();
    } else if (!fromHex(e["keyHex"].get<std::string>(), r.key)) {
      error = where + " of its keys has a \"keyHex\" that is not hex digits";
      return false;
    }
    const std::string name = "the key \"" + r.key + "\"";
    // Compares decoded bytes, so one key given once as text and once as hex still counts as a
    // duplicate.
    if (!seen.insert(r.key).second) {
      error = name + " is listed twice";
      return false;
    }
    const std::string type = e["type"].get<std::string>();
    const json& v = e.contains("value") ? e["value"] : json();
    if (type == "int") {
      // The unsigned test catches numbers too big for long long: 18446744073709551615 would
      // convert to -1 and pass the two range tests before it.
      if (!v.is_number_integer() || v.get<long long>() < std::numeric_limits<std::int32_t>::min() ||
          v.get<long long>() > std::numeric_limits<std::int32_t>::max() ||
          (v.is_number_unsigned() && v.get<unsigned long long>() > std::numeric_limits<std::int32_t>::max())) {
        error = name + " is an int but its value is not a whole number that fits one";
        return false;
      }
      r.value = static_cast<std::int32_t>(v.get<long long>());
    } else if (type == "float") {
      if (v.is_number()) {
        const double d = v.get<double>();
        // Checked as a double, before narrowing, because converting a value outside float's range
        // is undefined. 1e39 is refused, while a whole number such as 3 is accepted as a float.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
          error = name + " is a float but its value is out of a float's range";
          return false;
        }
        r.value = static_cast<float>(d);
      } else if (v == "nan") {
        r.value = std::numeric_limits<float>::quiet_NaN();
      } else if (v == "inf" || v == "-inf") {
        r.value = v == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      } else {
        error = name + " is a float but its value is not a number";
        return false;
      }
    } else if (type == "string") {
      std::string s;
      if (v.is_string()) {
        s = v.get<std::string>();
      } else if (v.is_null() && e.contains("hex") && e["hex"].is_string() && fromHex(e["hex"].get<std::string>(), s)) {
      } else {
        error = name + " is a string but has no text \"value\" (or \"hex\")";
        return false;
      }
      r.value = std::move(s);
    } else {
      error = name + " has the unknown type \"" + type + "\" (int, float or string)";
      return false;
    }
    records.push_back(std::move(r));
  }
  if (!doc.contains("checksum") || !doc["checksum"].is_string()) {
    error = "it has no checksum";
    return false;
  }
  // Recomputed from the decoded records with the file's own version, so it also proves that
  // reading gave back the values that were hashed on export.
  if (doc["checksum"].get<std::string>() != saveFileChecksum(records, static_cast<int>(version.get<long long>()))) {
    error = "its checksum does not match its keys: it was damaged or edited after it was exported";
    return false;
  }
  out = std::move(records);
  return true;
}

long exportSave(const PrefStore& store, const std::string& file, std::string& error) {
  const std::vector<PrefRecord> records = store.records();
  char when[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // If the clock cannot be converted, `when` stays empty and the export goes on, since the reader
  // does not look at the date.
  if (::gmtime_r(&now, &tm)) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::string text;
  if (!saveFileText(records, when, text, error)) return -1;

  // Written beside the target and renamed over it: a full disk or a kill never leaves half a file.
  const std::string temp = file + ".export-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return -1;
  }
  std::size_t done = 0;
  bool ok = true;
  // write() may take fewer bytes than asked, so `done` moves on by what was accepted; a call
  // interrupted by a signal is repeated.
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a power cut could leave the new name on an
  // incomplete file.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Saved now because close() may overwrite errno. When close or rename is what fails, `why` is
  // empty and the message reads errno itself, before unlink can change it.
  const std::string why = ok ? "" : std::strerror(errno);
  if (::close(fd) != 0 && ok) ok = false;
  if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
    error = "cannot write " + file + ": " + (why.empty() ? std::strerror(errno) : why);
    ::unlink(temp.c_str());
    return -1;
  }
  return static_cast<long>(records.size());
}

bool readSaveFile(const std::string& file, std::vector<PrefRecord>& records, std::string& error) {
  records.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read it: " + std::string(std::strerror(errno));
    return false;
  }
  struct stat st;
  // Spares reading a huge regular file. A pipe or device has no useful size here, so the loop
  // below keeps its own limit.
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<unsigned long long>(st.st_size) > kSaveFileMaxBytes) {
    error = "it is too large to be a save (" + std::to_string(st.st_size) + " bytes)";
    return false;
  }
  std::string text;
  char buf[1 << 16];
  // The last block usually comes up short, which makes read() fail, and gcount() still lets it in.
  // A file of 70000 bytes arrives as 65536, then 4464, then 0, which ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    // Stops at most one buffer past the limit; parseSaveFile then refuses the text by its size, so
    // the cut text is never parsed.
    if (text.size() > kSaveFileMaxBytes) break;
  }
  if (in.bad()) {
    error = "cannot read it";
    return false;
  }
  return parseSaveFile(text, records, error);
}

long importSave(PrefStore& store, const std::string& file, std::string& error) {
  std::vector<PrefRecord> records;
  std::string why;
  if (!readSaveFile(file, records, why)) {
    error = file + " was not imported: " + why + "; the save is unchanged";
    return -1;
  }
  return importRecords(store, file, records, error);
}

long importRecords(PrefStore& store, const std::string& file, const std::vector<PrefRecord>& records,
                   std::string& error) {
  std::string why;
  if (!store.replaceAll(records, why)) {
    error = file + " was not imported: " + why + "; the save is unchanged";
    return -1;
  }
  // A save with no keys is valid and returns 0, so callers must test for a negative result, not
  // for zero.
  return static_cast<long>(records.size());
}

}  // namespace mh
