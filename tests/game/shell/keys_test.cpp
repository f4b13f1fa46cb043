// The game's key catalogue: the texts saves hold, the types the check expects, and the
// warning a misspelt key gives once the game is registered.
#include "game/shell/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/prefs/prefs_system.h"
#include "game/register_game.h"
#include "game/shell/progress.h"
#include "tests/common/test_world.h"

namespace game {
namespace {

TEST(Keys, PerTruckKeysAreThePrefixThePlainDecimalIndexAndTheSuffix) {
  struct Case {
    std::string built;
    const char* stored;
  } cases[] = {
      {keys::Car(0).text, "Car0"},
      {keys::Car(7).text, "Car7"},
      {keys::Car(12).text, "Car12"},
      {keys::Car(100).text, "Car100"},
      {keys::Car(2147483647).text, "Car2147483647"},
      {keys::CarTuning(12).text, "CarTuning12"},
      {keys::CarChainedTyre(3).text, "CarChainedTyre3"},
      {keys::CarWinch(3).text, "CarWinch3"},
      {keys::Watchavideo(12).text, "Watchavideo12"},
      {keys::WatchaTyrevideo(40).text, "WatchaTyrevideo40"},
      {keys::WatchaWinchvideo(40).text, "WatchaWinchvideo40"},
      {keys::CARUpgrade(12).text, "CAR12Upgrade"},
      {keys::CARAcceleration(0).text, "CAR0Acceleration"},
      {keys::CARdamage(1).text, "CAR1damage"},
      {keys::CARfuel(2).text, "CAR2fuel"},
      {keys::CARspeed(10).text, "CAR10speed"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.stored);
}

TEST(Keys, OwnershipAndUpgradeKeysOfATruckAreUnrelated) {
  mh::PrefStore store;
  Progress p(store);
  p.set(keys::Car(12), 1);
  p.set(keys::CARUpgrade(12), 5);
  EXPECT_EQ(p.get(keys::Car(12)), 1);
  EXPECT_EQ(p.get(keys::CARUpgrade(12)), 5);
  // Truck 1 and truck 12 must not meet through a missing or padded digit.
  EXPECT_FALSE(p.has(keys::Car(1)));
  EXPECT_FALSE(store.hasKey("CAR12"));
}

TEST(Keys, TheCatalogueKnowsEachKeyWithItsTypeAndNothingElse) {
  using T = mh::PrefType;
  struct Case {
    const char* text;
    std::optional<T> type;
  } cases[] = {
      {"currentcarid", T::Int},
      {"TotalCoinsGame", T::Int},
      {"Soundvolume", T::Float},
      {"CarName", T::String},
      {"SharkLevelPopup", T::Int},
      {"Car0", T::Int},
      {"Car41", T::Int},  // past the first-launch counters, still a truck's key
      {"CarwinchSelected", T::Int},
      {"CarWinch7", T::Int},
      {"CAR12Upgrade", T::Int},
      {"CAR12speed", T::Float},
      {"CAR0Acceleration", T::Float},
      {"WatchaWinchvideo40", T::Int},
      {"mudhaul.truck3.rideHeight", T::Float},
      {"mudhaul.truck19.gearing", T::Float},
      {"mudhaul.truck0.paint", T::Int},
      // Misspellings and keys carKey never writes.
      {"CurLv", std::nullopt},
      {"curlev", std::nullopt},
      {"Car", std::nullopt},
      {"Car01", std::nullopt},
      {"Car-1", std::nullopt},
      {"Car12Upgrade", std::nullopt},
      {"CAR12", std::nullopt},
      {"CAR12Speed", std::nullopt},
      {"CARUpgrade", std::nullopt},
      {"Watchavideo", std::nullopt},
      {"mudhaul.truck.rideHeight", std::nullopt},
      {"mudhaul.truck3.rideheight", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(keys::typeOf(c.text), c.type) << '"' << c.text << '"';
}

// The catalogue is the store's, set by the game on each engine it runs in: a store beside it
// that the game never set up checks nothing.
TEST(Keys, TheGamesEngineWarnsOfAMisspeltKeyOnce) {
  mh::test::GameWorld game;
  mh::Log log;
  {
    mh::PrefStore store(std::string(), &log);
    store.setCatalogue(mh::prefs(game.engine).catalogue());
    Progress p(store);
    p.set(keys::CurLev, 3);
    EXPECT_EQ(p.get(keys::CurLev), 3);
    EXPECT_FLOAT_EQ(p.get(keys::Soundvolume), 0.0f);
    EXPECT_EQ(p.get(keys::CarName), "");
    EXPECT_TRUE(log.lines().empty());
    // What a typo in a component or a scenario line would do: it reads 0, with a warning now.
    EXPECT_EQ(store.getInt("CurLv"), 0);
    EXPECT_EQ(store.getInt("CurLv"), 0);
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, R"(prefs: "CurLv" is not in the key catalogue (used as integer))");

  mh::Log otherLog;
  mh::PrefStore other(std::string(), &otherLog);
  EXPECT_EQ(other.getInt("CurLv"), 0);
  EXPECT_TRUE(otherLog.lines().empty());
}

// What a component reads is held to its key's range: an upgrade count of 2147483647 made the
// level line overflow every frame ("Level -2147483648"), -5 showed "Level -4", and coins
// below 0 were shown although coins never go below 0. One log line per key, and the player
// is told once.
TEST(Keys, StoredValuesPastTheirRangeReadAsTheNearestEnd) {
  auto intKey = [](const Key<int>& k, int stored, int read) {
    return std::tuple{k.text, std::function<void(mh::PrefStore&)>([=](mh::PrefStore& s) { s.setInt(k.text, stored); }),
                      std::function<double(Progress&)>([=](Progress& p) { return p.get(k); }), double(read),
                      double(stored) != double(read)};
  };
  auto floatKey = [](const Key<float>& k, float stored, float read) {
    return std::tuple{
        k.text, std::function<void(mh::PrefStore&)>([=](mh::PrefStore& s) { s.setFloat(k.text, stored); }),
        std::function<double(Progress&)>([=](Progress& p) { return p.get(k); }), double(read), !(stored == read)};
  };
  const std::tuple<std::string, std::function<void(mh::PrefStore&)>, std::function<double(Progress&)>, double, bool>
      cases[] = {
          intKey(keys::CARUpgrade(0), 2147483647, 12),
          intKey(keys::CARUpgrade(0), -5, 0),
          intKey(keys::TotalCoinsGame, -2147483647 - 1, 0),
          intKey(keys::TotalCoinsGame, 2147483647, 2147483647),
          intKey(keys::HighLev, 250, 100),
          intKey(keys::playcount, 7, 2),
          floatKey(keys::Soundvolume, 4.5f, 1),
          floatKey(keys::CARspeed(2), -1, 0),
          intKey(keys::CARUpgrade(4), 7, 7),
      };
  for (const auto& [key, store, read, want, past] : cases) {
    SCOPED_TRACE(key);
    mh::Log log;
    mh::PrefStore s({}, &log);
    Progress p(s);
    store(s);
    EXPECT_EQ(read(p), want);
    EXPECT_EQ(read(p), want);
    EXPECT_EQ(log.lines().size(), past ? 1u : 0u) << "one line per key, not one per read";
    EXPECT_EQ(s.playerNote().find(key) != std::string::npos, past) << s.playerNote();
  }
}

}  // namespace
}  // namespace game
