// Carrying a whole save to another machine: every key comes back with its type and exact value,
// the import lands in one transaction replacing what was there, and a file that is damaged,
// edited, from a newer build or not ours is refused with the save left exactly as it was.
#include "engine/prefs/save_transfer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "tests/engine/prefs/prefs_test_support.h"

namespace {

using mh::PrefRecord;
using mh::PrefStore;
using mh::test::TempDir;

// Equal as stored: floats bit for bit (any NaN matching any NaN: a file carries one NaN).
void expectSameRecords(const std::vector<PrefRecord>& want, const std::vector<PrefRecord>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].key);
    EXPECT_EQ(want[i].key, got[i].key);
    ASSERT_EQ(want[i].value.index(), got[i].value.index());
    if (const auto* f = std::get_if<float>(&want[i].value)) {
      const float g = std::get<float>(got[i].value);
      if (std::isnan(*f))
        EXPECT_TRUE(std::isnan(g));
      else
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*f), std::bit_cast<std::uint32_t>(g));
    } else {
      EXPECT_EQ(want[i].value, got[i].value);
    }
  }
}

void fillEveryKind(PrefStore& s) {
  s.setInt("coins", 1250);
  s.setInt("int.min", INT_MIN);
  s.setInt("int.max", INT_MAX);
  s.setInt("zero", 0);
  s.setFloat("volume", 0.1f);
  s.setFloat("neg.zero", -0.0f);
  s.setFloat("denormal", std::numeric_limits<float>::denorm_min());
  s.setFloat("float.max", -FLT_MAX);
  s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
  s.setFloat("inf", std::numeric_limits<float>::infinity());
  s.setFloat("-inf", -std::numeric_limits<float>::infinity());
  s.setString("empty", "");
  s.setString("quotes", "say \"hi\" \\ 'there' {\"key\": 1}");
  s.setString("unicode", "Grüße, 運転手 🚚");
  s.setString("newlines", "line one\nline two\r\n\ttabbed");
  s.setString("nul inside", std::string("a\0b", 3));
  s.setString("not utf8", "\xff\xfe\xc3(");
  s.setString("ключ с пробелом", "value");
  s.setInt(std::string("key \xc3( not utf8"), 3);  // carried as hex, not a reason to export nothing
}

TEST(SaveTransfer, EveryKeyTypeRoundTripsIntoAnotherSave) {
  TempDir dir;
  std::vector<PrefRecord> exported;
  {
    PrefStore from(dir.file("phone.db"));
    fillEveryKind(from);
    from.commit();
    exported = from.records();
    std::string err;
    ASSERT_EQ(mh::exportSave(from, dir.file("save.json"), err), static_cast<long>(exported.size())) << err;
  }
  EXPECT_EQ(mh::test::modeOf(dir.file("save.json")), 0600u);
  {
    // The other machine's save has keys of its own: one the file lacks goes, one of another type
    // takes the file's type, and an uncommitted change is replaced too.
    PrefStore to(dir.file("laptop.db"));
    to.setInt("only.here", 7);
    to.setString("coins", "not a number");
    to.commit();
    to.setInt("volume", 3);
    const std::size_t commitsBefore = to.commitCount();
    std::string err;
    ASSERT_EQ(mh::importSave(to, dir.file("save.json"), err), static_cast<long>(exported.size())) << err;
    EXPECT_EQ(to.commitCount(), commitsBefore + 1);  // one transaction
    EXPECT_FALSE(to.dirty());
    EXPECT_FALSE(to.hasKey("only.here"));
    expectSameRecords(exported, to.records());
  }
  // And it reached the disk: a fresh open of the file reads the same.
  PrefStore reopened(dir.file("laptop.db"));
  expectSameRecords(exported, reopened.records());
  EXPECT_EQ(reopened.getInt("coins"), 1250);
}

TEST(SaveTransfer, TheChecksumCoversEveryPart) {
  const std::vector<PrefRecord> base = {{"a", 1}, {"b", 0.5f}, {"c", std::string("x")}};
  const std::string sum = mh::saveFileChecksum(base);
  EXPECT_EQ(sum.rfind("crc32:", 0), 0u);
  const std::vector<std::vector<PrefRecord>> changed = {
      {{"a", 2}, {"b", 0.5f}, {"c", std::string("x")}},
      {{"a", 1}, {"b", 0.50000006f}, {"c", std::string("x")}},
      {{"a", 1}, {"b", 0.5f}, {"c", std::string("y")}},
      {{"a", 1.0f}, {"b", 0.5f}, {"c", std::string("x")}},         // type, same number
      {{"a", 1}, {"b", 0.5f}, {"c", std::string("x")}, {"d", 0}},  // a key added
      {{"a", 1}, {"b", 0.5f}},                                     // a key removed
      {{"ab", 1}, {"b", 0.5f}, {"c", std::string("x")}},           // bytes moved across
  };
  for (const auto& c : changed) EXPECT_NE(mh::saveFileChecksum(c), sum);
  EXPECT_NE(mh::saveFileChecksum(base, 2), sum);
  // Worked out by hand from docs/save_file.md (Python's zlib.crc32 over the netstrings): files
  // already exported must keep passing, so the scheme may not drift.
  EXPECT_EQ(mh::saveFileChecksum({{"Coins", 1250}, {"Music", 0.5f}, {"Name", std::string("line one\nline two")}}),
            "crc32:38526acf");
}

struct RefusedFile {
  const char* name;
  std::string from, to;  // a replacement in a good file's text ("" from: the whole text becomes `to`)
  const char* reason;
};

TEST(SaveTransfer, RefusedFilesLeaveTheSaveAsItWas) {
  const std::vector<PrefRecord> good = {{"coins", 250}, {"name", std::string("Ann")}, {"volume", 0.5f}};
  std::string goodText, err;
  ASSERT_TRUE(mh::saveFileText(good, "2026-01-01T00:00:00Z", goodText, err)) << err;
  ASSERT_NE(goodText.find("\"value\": 250"), std::string::npos) << goodText;

  const RefusedFile cases[] = {
      {"empty", "", "", "not valid JSON"},
      {"not json", "", "coins=250", "not valid JSON"},
      {"cut short", "", goodText.substr(0, goodText.size() / 2), "not valid JSON"},
      {"other json", "", "{\"coins\": 250}", "not a mudhaul save"},
      {"an array", "", "[1, 2]", "not a mudhaul save"},
      {"newer version", "\"version\": 1", "\"version\": 2", "newer mudhaul"},
      {"version as text", "\"version\": 1", "\"version\": \"1\"", "version"},
      {"edited value", "\"value\": 250", "\"value\": 99999", "checksum does not match"},
      {"edited text", "\"Ann\"", "\"Bob\"", "checksum does not match"},
      {"checksum gone", "\"checksum\"", "\"crc\"", "no checksum"},
      {"no keys", "\"keys\"", "\"kees\"", "no list of keys"},
      {"int too large", "\"value\": 250", "\"value\": 2147483648", "\"coins\" is an int"},
      {"int as fraction", "\"value\": 250", "\"value\": 250.5", "\"coins\" is an int"},
      {"float as word", "\"value\": 0.5", "\"value\": \"half\"", "\"volume\" is a float"},
      {"float past range", "\"value\": 0.5", "\"value\": 1e39", "\"volume\" is a float"},
      {"unknown type", "\"type\": \"string\"", "\"type\": \"blob\"", "unknown type \"blob\""},
      {"listed twice", "\"key\": \"name\"", "\"key\": \"coins\"", "\"coins\" is listed twice"},
      // The last of two same-named members would win without a word.
      {"member named twice", "\"format\"", "\"format\": \"x\", \"format\"", "names the member \"format\" twice"},
      {"value named twice", "\"value\": 250", "\"value\": 1, \"value\": 250", "names the member \"value\" twice"},
      // Refused before parsing: megabytes of brackets took gigabytes as a tree.
      {"nested past the format", "", std::string(1 << 20, '['), "nests deeper than a save file"},
      {"deeper inside a string is fine, outside not", "\"exported\": \"2026-01-01T00:00:00Z\"",
       "\"exported\": \"[[[[[[[[[[\", \"x\": [[[[[[[[[[]]]]]]]]]]", "nests deeper"},
      {"larger than any save", "", std::string(mh::kSaveFileMaxBytes + 1, ' '), "too large to be a save"},
      {"hex key that is not hex", "\"key\": \"name\"", "\"keyHex\": \"zz\"", "\"keyHex\" that is not hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.to;
    if (!c.from.empty()) {
      text = goodText;
      const auto at = text.find(c.from);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, c.from.size(), c.to);
    }
    TempDir dir;
    mh::test::writeFile(dir.file("save.json"), text);
    {
      PrefStore store(dir.file("prefs.db"));
      store.setInt("coins", 10);
      store.setString("mine", "kept");
      store.commit();
      std::string why;
      EXPECT_EQ(mh::importSave(store, dir.file("save.json"), why), -1);
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      EXPECT_NE(why.find("the save is unchanged"), std::string::npos) << why;
      EXPECT_EQ(store.getInt("coins"), 10);
      EXPECT_EQ(store.size(), 2u);
    }
    PrefStore reopened(dir.file("prefs.db"));
    EXPECT_EQ(reopened.getInt("coins"), 10);
    EXPECT_EQ(reopened.getString("mine"), "kept");
    EXPECT_EQ(reopened.size(), 2u);
  }
}

TEST(SaveTransfer, AMissingFileIsNamed) {
  TempDir dir;
  PrefStore store(dir.file("prefs.db"));
  store.setInt("coins", 10);
  std::string why;
  EXPECT_EQ(mh::importSave(store, dir.file("nowhere.json"), why), -1);
  EXPECT_NE(why.find("nowhere.json"), std::string::npos) << why;
  EXPECT_EQ(store.getInt("coins"), 10);
  // Exporting into a folder that does not exist fails plainly and leaves no half file.
  EXPECT_EQ(mh::exportSave(store, dir.file("no/such/dir/save.json"), why), -1);
  EXPECT_NE(why.find("cannot"), std::string::npos) << why;
}

// A copy of the game playing on the save would write its stale values over the imported ones at
// its next commit: the import is refused while one holds the save, and goes through once it ends.
TEST(SaveTransfer, ImportIsRefusedWhileACopyOfTheGameHoldsTheSave) {
  TempDir dir;
  {
    PrefStore from(dir.file("phone.db"));
    from.setInt("TotalCoinsGame", 111);
    std::string err;
    ASSERT_EQ(mh::exportSave(from, dir.file("save.json"), err), 1) << err;
  }
  const std::string path = dir.file("prefs.db");
  auto running = std::make_unique<PrefStore>(path);
  running->setInt("TotalCoinsGame", 4821);
  running->commit();
  {
    PrefStore importer(path);
    std::string why;
    EXPECT_EQ(mh::importSave(importer, dir.file("save.json"), why), -1);
    EXPECT_NE(why.find("another copy of mudhaul is using this save"), std::string::npos) << why;
  }
  running->setInt("Car2", 1);
  running->commit();
  running.reset();
  {
    PrefStore importer(path);
    std::string why;
    EXPECT_EQ(mh::importSave(importer, dir.file("save.json"), why), 1) << why;
  }
  EXPECT_EQ(PrefStore(path).getInt("TotalCoinsGame"), 111);
}

// An import that empties the save is what the player asked for: the next launch must not take
// back the values of a moved-aside damaged copy, as it does for a save that lost its keys.
TEST(SaveTransfer, AnEmptyImportStaysEmptyBesideAMovedAsideCopy) {
  TempDir dir;
  {
    PrefStore old(dir.file("prefs.db.damaged-20260101-000000"));
    for (int i = 0; i < 20; ++i) old.setInt("old" + std::to_string(i), i);
  }
  {
    PrefStore empty(dir.file("empty.db"));
    std::string err;
    ASSERT_EQ(mh::exportSave(empty, dir.file("empty.json"), err), 0) << err;
  }
  const std::string path = dir.file("prefs.db");
  {
    PrefStore store(path);
    store.setInt("TotalCoinsGame", 70);
    store.commit();
    std::string err;
    ASSERT_EQ(mh::importSave(store, dir.file("empty.json"), err), 0) << err;
  }
  PrefStore next(path);
  EXPECT_EQ(next.size(), 0u);
  EXPECT_FALSE(next.hasKey("old3"));
}

// The player's erase: every value, the frame's uncommitted ones too, goes into a copy that
// opens as a save; the store, and the file on the next launch, hold nothing, even beside a
// damaged save's moved-aside copy. A store in memory just empties.
TEST(SaveTransfer, EraseKeepsACopyAndStaysEmpty) {
  TempDir dir;
  {
    PrefStore old(dir.file("prefs.db.damaged-20260101-000000"));
    old.setInt("old", 1);
  }
  const std::string path = dir.file("prefs.db");
  std::string keptAt, err;
  {
    PrefStore store(path);
    store.setInt("TotalCoinsGame", 70);
    store.setString("CarName", "Hauler");
    store.commit();
    store.setFloat("Soundvolume", 0.5f);  // not committed yet
    ASSERT_TRUE(store.eraseAll(keptAt, err)) << err;
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(std::filesystem::path(keptAt).parent_path(), std::filesystem::path(dir.path()));
    EXPECT_EQ(dir.filesStartingWith("prefs.db.erased-").size(), 1u);
  }
  EXPECT_EQ(PrefStore(path).size(), 0u);
  PrefStore kept(keptAt);
  EXPECT_EQ(kept.getInt("TotalCoinsGame"), 70);
  EXPECT_EQ(kept.getString("CarName"), "Hauler");
  EXPECT_EQ(kept.getFloat("Soundvolume"), 0.5f);
  EXPECT_EQ(mh::test::modeOf(keptAt), 0600u);

  PrefStore memory;
  memory.setInt("TotalCoinsGame", 5);
  ASSERT_TRUE(memory.eraseAll(keptAt, err)) << err;
  EXPECT_TRUE(keptAt.empty());
  EXPECT_EQ(memory.size(), 0u);
}

}  // namespace
