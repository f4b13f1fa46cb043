// What the store returns and when it considers itself changed: defaults, type replacement,
// exact round trips through the file, and the "unchanged write costs nothing" rule.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

#include "engine/prefs/pref_store.h"
#include "prefs_test_support.h"

namespace mh {
namespace {

using test::TempDir;

// One row: write runs on a new store, then every accessor reads the key "k". At most one of asInt,
// asFloat and asString differs from its default, because a value answers only to the accessor of
// its own type.
struct ReadCase {
  const char* name;
  std::function<void(PrefStore&)> write;
  int asInt;
  float asFloat;
  const char* asString;
  // Kept apart from the three reads because "absent" and "int zero" give the same 0, 0.0f and "".
  // Only hasKey tells them apart.
  bool present;
};

TEST(PrefStoreValues, EachAccessorReadsItsTypeOrItsDefault) {
  const ReadCase cases[] = {
      {"absent", [](PrefStore&) {}, 0, 0.0f, "", false},
      {"int", [](PrefStore& s) { s.setInt("k", 5); }, 5, 0.0f, "", true},
      {"negative int", [](PrefStore& s) { s.setInt("k", -7); }, -7, 0.0f, "", true},
      {"float", [](PrefStore& s) { s.setFloat("k", 2.5f); }, 0, 2.5f, "", true},
      {"string", [](PrefStore& s) { s.setString("k", "abc"); }, 0, 0.0f, "abc", true},
      // Holding a value that happens to equal the default is still holding a value.
      {"int zero", [](PrefStore& s) { s.setInt("k", 0); }, 0, 0.0f, "", true},
      {"empty string", [](PrefStore& s) { s.setString("k", ""); }, 0, 0.0f, "", true},
      // A numeric-looking string is not a number to the other accessors.
      {"string of digits", [](PrefStore& s) { s.setString("k", "42"); }, 0, 0.0f, "42", true},
      {"int then float replaces",
       [](PrefStore& s) {
         s.setInt("k", 5);
         s.setFloat("k", 1.5f);
       },
       0, 1.5f, "", true},
      {"float then string replaces",
       [](PrefStore& s) {
         s.setFloat("k", 1.5f);
         s.setString("k", "x");
       },
       0, 0.0f, "x", true},
      {"string then int replaces",
       [](PrefStore& s) {
         s.setString("k", "x");
         s.setInt("k", 9);
       },
       9, 0.0f, "", true},
      {"other key untouched", [](PrefStore& s) { s.setInt("K", 3); }, 0, 0.0f, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each row, so a "k" left by one row cannot answer for the next. Without a
    // path, no file is involved.
    PrefStore store;
    c.write(store);
    EXPECT_EQ(store.getInt("k"), c.asInt);
    EXPECT_EQ(store.getFloat("k"), c.asFloat);
    EXPECT_EQ(store.getString("k"), c.asString);
    EXPECT_EQ(store.hasKey("k"), c.present);
  }
}

TEST(PrefStoreValues, ExactValuesSurviveReopen) {
  // The length must be given: built from the bare literal, the string would end at the NUL and
  // hold just "a".
  const std::string nul("a\0b", 3);
  // More than the largest page SQLite allows (65536 bytes), so this value has to span several
  // pages.
  const std::string big(100000, 'z');
  const float denormal = std::numeric_limits<float>::denorm_min();
  const float inf = std::numeric_limits<float>::infinity();
  // One third has no exact float, so a save through text with too few digits would come back as a
  // neighbouring value.
  const float third = 1.0f / 3.0f;

  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    PrefStore store(path);
    store.setInt("min", std::numeric_limits<int>::min());
    store.setInt("max", std::numeric_limits<int>::max());
    store.setFloat("third", third);
    store.setFloat("denormal", denormal);
    store.setFloat("inf", inf);
    store.setFloat("-inf", -inf);
    store.setFloat("negzero", -0.0f);
    // SQLite turns a NaN bound as a double into NULL, so a plain numeric column value would not
    // bring this one back.
    store.setFloat("nan", std::nanf(""));
    store.setString("empty", "");
    store.setString("unicode", "Grüße, 卡车 🚚");
    store.setString("nul", nul);
    store.setString("big", big);
    // Keys come from outside the store; none of these may confuse the SQL.
    store.setInt("'; DROP TABLE prefs; --", 1);
    store.setInt("", 2);
    store.setInt(nul, 3);
    // These two keys differ only in case. A case-insensitive key column would merge them, and the
    // later 5 would overwrite the 4.
    store.setInt("coins", 4);
    store.setInt("Coins", 5);
    store.commit();
  }
  // The first store is closed by now, so every value below has to come from the file.
  PrefStore store(path);
  EXPECT_EQ(store.getInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.getInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat("third")), std::bit_cast<std::uint32_t>(third));
  EXPECT_EQ(store.getFloat("denormal"), denormal);
  EXPECT_EQ(store.getFloat("inf"), inf);
  EXPECT_EQ(store.getFloat("-inf"), -inf);
  // -0.0f == 0.0f is true, so an equality check would pass even with the sign lost.
  EXPECT_TRUE(std::signbit(store.getFloat("negzero")));
  // NaN is unequal to itself, so EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(store.getFloat("nan")));
  // getString returns "" for a missing key too, so only hasKey shows that the empty string was
  // saved.
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_EQ(store.getString("unicode"), "Grüße, 卡车 🚚");
  EXPECT_EQ(store.getString("nul"), nul);
  EXPECT_EQ(store.getString("big"), big);
  EXPECT_EQ(store.getInt("'; DROP TABLE prefs; --"), 1);
  EXPECT_EQ(store.getInt(""), 2);
  EXPECT_EQ(store.getInt(nul), 3);
  EXPECT_EQ(store.getInt("a"), 0);  // the key with a NUL is not cut short at it
  EXPECT_EQ(store.getInt("coins"), 4);
  EXPECT_EQ(store.getInt("Coins"), 5);
  // Eight numbers, four strings and five awkward keys make 17. The read of the missing "a" above
  // must not have added an entry.
  EXPECT_EQ(store.size(), 17u);
  EXPECT_FALSE(store.dirty());
}

TEST(PrefStoreValues, TypeChangeIsSavedEvenWhenTheBitsMatch) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  // The int with the same 32 bits as 1.0f, which is 0x3F800000 or 1065353216. A change check that
  // compared bits without the type would take the setFloat below for a rewrite and skip it.
  const int oneAsBits = std::bit_cast<int>(1.0f);
  {
    PrefStore store(path);
    store.setInt("k", oneAsBits);
    store.commit();
    store.setFloat("k", 1.0f);
    EXPECT_TRUE(store.dirty());
    store.commit();
    EXPECT_EQ(store.commitCount(), 2u);
  }
  PrefStore store(path);
  EXPECT_EQ(store.getFloat("k"), 1.0f);
  // The float row replaced the int row, so the int accessor is back to its default.
  EXPECT_EQ(store.getInt("k"), 0);
}

// The write function runs several times per row and must store the same value each time.
struct RewriteCase {
  const char* name;
  std::function<void(PrefStore&)> write;
};

// Components write their value every frame whether or not it changed (the volume slider); that
// must cost neither a transaction nor a dirty flag, whether the value was written this session
// or loaded from the file.
TEST(PrefStoreValues, RewritingTheHeldValueIsNotAChange) {
  const RewriteCase cases[] = {
      {"int", [](PrefStore& s) { s.setInt("k", 7); }},
      {"zero int", [](PrefStore& s) { s.setInt("k", 0); }},
      {"float", [](PrefStore& s) { s.setFloat("k", 0.75f); }},
      {"nan", [](PrefStore& s) { s.setFloat("k", std::nanf("")); }},
      {"string", [](PrefStore& s) { s.setString("k", "truck"); }},
      {"empty string", [](PrefStore& s) { s.setString("k", ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
      PrefStore store(path);
      c.write(store);
      // A first write is a change even for 0 and "", although a reader of the absent key would
      // have seen the same value.
      EXPECT_TRUE(store.dirty());
      store.commit();
      EXPECT_EQ(store.commitCount(), 1u);
      for (int frame = 0; frame < 3; ++frame) {
        // The nan row fails here if values are compared with ==, since NaN would look changed in
        // every frame.
        c.write(store);
        EXPECT_FALSE(store.dirty());
        store.commit();
      }
      EXPECT_EQ(store.commitCount(), 1u);
    }
    PrefStore reopened(path);
    c.write(reopened);
    EXPECT_FALSE(reopened.dirty());
    reopened.commit();
    // The count belongs to this store object, not to the file, so it starts at 0 after the reopen.
    EXPECT_EQ(reopened.commitCount(), 0u);
  }
}

// Dirty means differing from the last committed values, not that a setter was called. With coins
// going 100, 50, 100, the key stops counting as changed once it is back at 100.
TEST(PrefStoreValues, ChangingAndRestoringWithinAFrameIsNotAChange) {
  PrefStore store;
  store.setInt("coins", 100);
  store.setString("name", "a");
  store.commit();
  ASSERT_EQ(store.commitCount(), 1u);

  store.setInt("coins", 50);
  store.setString("name", "b");
  EXPECT_TRUE(store.dirty());
  store.setInt("coins", 100);
  EXPECT_TRUE(store.dirty());  // "name" still differs
  store.setString("name", "a");
  EXPECT_FALSE(store.dirty());
  store.commit();
  EXPECT_EQ(store.commitCount(), 1u);

  // The restored keys must not linger as pending: a later real change commits normally.
  store.setInt("coins", 60);
  store.commit();
  EXPECT_EQ(store.commitCount(), 2u);
  EXPECT_FALSE(store.dirty());
}

// The opposite trap to the nan case: == calls the two zeros equal and would drop this write.
// Comparing bit patterns gets both right.
TEST(PrefStoreValues, SignOfZeroIsAChange) {
  PrefStore store;
  store.setFloat("v", 0.0f);
  store.commit();
  store.setFloat("v", -0.0f);
  EXPECT_TRUE(store.dirty());
}

// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string at once, because the setenv or unsetenv below may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // A variable that was unset is removed again rather than set to "", since the path rules under
  // test can tell a set variable from a missing one.
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object. The callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrefStorePath, FollowsTheDataDirectoryConvention) {
  struct Case {
    const char* name;
    // nullopt removes the variable, while "" sets it to empty. Both are expected to fall through
    // to HOME.
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    const char* expected;
  };
  const Case cases[] = {
      {"xdg wins", "/data", "/home/p", "/data/mudhaul/prefs.db"},
      {"xdg trailing slash", "/data/", "/home/p", "/data/mudhaul/prefs.db"},
      {"xdg empty", "", "/home/p", "/home/p/.local/share/mudhaul/prefs.db"},
      {"xdg relative is ignored", "data", "/home/p", "/home/p/.local/share/mudhaul/prefs.db"},
      {"xdg unset", std::nullopt, "/home/p", "/home/p/.local/share/mudhaul/prefs.db"},
      {"home trailing slash", std::nullopt, "/home/p/", "/home/p/.local/share/mudhaul/prefs.db"},
      {"root home", std::nullopt, "/", "/.local/share/mudhaul/prefs.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both variables are fixed in every row, so the environment of the person running the tests
    // cannot affect the result. They are restored at the end of each pass.
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(defaultPrefsPath(), c.expected);
  }
}

TEST(PrefStorePath, WithoutHomeFallsBackToTheAccount) {
  EnvVar xdg("XDG_DATA_HOME", std::nullopt);
  EnvVar home("HOME", std::nullopt);
  const std::string path = defaultPrefsPath();
  // Whatever the account's directory is, the file sits at the same place below it.
  const std::string tail = "/.local/share/mudhaul/prefs.db";
  // This has to stop the test: with a shorter path the unsigned subtraction below would wrap
  // around and substr would throw.
  ASSERT_GE(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
  // The tail alone would also match a relative path, so the leading slash is checked separately.
  EXPECT_EQ(path[0], '/');
}

}  // namespace
}  // namespace mh
