// The key catalogue check: a read or write of a key the program does not keep, or with the
// accessor of another type, leaves one warning in the log and changes nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace mh {
namespace {

std::optional<PrefType> smallCatalogue(std::string_view key) {
  if (key == "coins") return PrefType::Int;
  if (key == "volume") return PrefType::Float;
  if (key == "name") return PrefType::String;
  return std::nullopt;
}

class CatalogueCheck : public ::testing::Test {
 protected:
  void SetUp() override { store.setCatalogue(&smallCatalogue); }

  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const LogLine& l : log.lines())
      if (l.level == LogLevel::Warning) out.push_back(l.text);
    return out;
  }

  Log log;
  PrefStore store{std::string(), &log};
};

TEST_F(CatalogueCheck, KnownKeysWithTheirOwnTypeAreSilent) {
  store.setInt("coins", 5);
  store.setFloat("volume", 0.5f);
  store.setString("name", "Rig");
  EXPECT_EQ(store.getInt("coins"), 5);
  EXPECT_FLOAT_EQ(store.getFloat("volume"), 0.5f);
  EXPECT_EQ(store.getString("name"), "Rig");
  EXPECT_TRUE(store.hasKey("coins"));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(CatalogueCheck, EachMisuseWarnsOnceAndNamesTheKey) {
  struct Case {
    const char* what;
    std::function<void(PrefStore&)> use;
    const char* warning;
  } cases[] = {
      {"misspelt read", [](PrefStore& s) { (void)s.getInt("coin"); },
       R"(prefs: "coin" is not in the key catalogue (used as integer))"},
      {"misspelt write", [](PrefStore& s) { s.setFloat("volum", 1.0f); },
       R"(prefs: "volum" is not in the key catalogue (used as float))"},
      {"misspelt presence test", [](PrefStore& s) { (void)s.hasKey("nam"); },
       R"(prefs: "nam" is not in the key catalogue (used as any type))"},
      {"integer read as float", [](PrefStore& s) { (void)s.getFloat("coins"); },
       R"(prefs: "coins" is in the key catalogue as integer but used as float)"},
      {"string written as integer", [](PrefStore& s) { s.setInt("name", 3); },
       R"(prefs: "name" is in the key catalogue as string but used as integer)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    PrefStore s(std::string(), &log);
    s.setCatalogue(&smallCatalogue);
    // A panel reads its keys every frame: the second and third use add nothing.
    for (int i = 0; i < 3; ++i) c.use(s);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].text, c.warning);
  }
}

TEST_F(CatalogueCheck, TheCheckChangesNoValue) {
  store.setInt("coin", 7);  // warned, but kept: the store never refuses a write
  EXPECT_EQ(store.getInt("coin"), 7);
  EXPECT_EQ(store.getFloat("coins", 2.5f), 2.5f);  // absent: the caller's value
  store.setInt("coins", 4);
  EXPECT_EQ(store.getFloat("coins", 2.5f), 2.5f);  // another type reads as absent
  EXPECT_EQ(store.getInt("coins", 9), 4);
  EXPECT_EQ(warnings().size(), 2u);
}

TEST_F(CatalogueCheck, EngineKeysAndProgramsWithoutACatalogueAreNotChecked) {
  store.setString("mudhaul.reminders", "[]");
  EXPECT_EQ(store.getString("mudhaul.reminders"), "[]");
  store.setCatalogue(nullptr);
  store.setInt("anything", 1);
  EXPECT_EQ(store.getInt("anything"), 1);
  // Each store has its own: one without a catalogue beside one with it checks nothing.
  PrefStore other(std::string(), &log);
  other.setInt("anything else", 1);
  EXPECT_TRUE(warnings().empty());
}

}  // namespace
}  // namespace mh
