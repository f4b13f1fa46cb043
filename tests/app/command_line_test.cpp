// The command line: values that would wrap, vanish or fall back to the player's save are
// refused, and a headless scenario run uses the save it is given.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/headless_driver.h"
#include "app/window_cli.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/renderer.h"
#include "game/game_options.h"

namespace {

bool parse(std::vector<std::string> args, mh::AppOptions& o, std::string& err) {
  args.insert(args.begin(), "mudhaul");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return mh::parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, err);
}

struct Refused {
  std::vector<std::string> args;
  const char* errorPart;
};

TEST(CommandLine, RefusesValuesThatWouldWrapOrFallBack) {
  const Refused cases[] = {
      {{"--frames", "4294967295"}, "--frames takes a whole number from 0 to 10000000"},
      {{"--frames", "10000001"}, "--frames takes"},
      {{"--frames", "-1"}, "--frames takes"},
      {{"--frames", " 5"}, "--frames takes"},
      {{"--frames", ""}, "--frames needs a value, not an empty one"},
      {{"--seed", "-1"}, "--seed takes a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed takes a whole number"},
      {{"--seed", "+3"}, "--seed takes a whole number"},
      {{"--prefs", ""}, "--prefs needs a value, not an empty one"},
      {{"--scenario", ""}, "--scenario needs a value"},
      {{"--screenshot", ""}, "--screenshot needs a value"},
      {{"--prefs"}, "--prefs needs a value"},
      {{"--export-save", ""}, "--export-save needs a value"},
      {{"--export-save", "a.json", "--import-save", "b.json"}, "two runs, not one"},
      // A forgotten value must not take the next option as a file name.
      {{"--export-save", "--headless"}, "--export-save needs a value, not the option --headless"},
      {{"--prefs", "--scenario", "x.scn"}, "--prefs needs a value, not the option --scenario"},
  };
  for (const auto& c : cases) {
    mh::AppOptions o;
    std::string err;
    EXPECT_FALSE(parse(c.args, o, err)) << c.args[0];
    EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
  }
}

TEST(CommandLine, TakesTheLargestValues) {
  mh::AppOptions o;
  std::string err;
  ASSERT_TRUE(parse({"--frames", "10000000", "--seed", "18446744073709551615", "--size", "320x200"}, o, err)) << err;
  EXPECT_EQ(o.frames, mh::kFrameLimit);
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_TRUE(o.seedGiven);
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 200);
}

// `--scenario S --prefs P` plays S on P (it used to take a fresh store unless --screenshot
// was given too), and a folder is no scenario (it used to pass with 0 lines).
TEST(CommandLine, ScenarioRunsOnTheGivenSave) {
  auto dir = std::filesystem::temp_directory_path() / ("mudhaul-cli-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string scn = (dir / "s.scn").string(), prefs = (dir / "p.db").string();
  std::ofstream(scn) << "set int Coins 7\nexpect key Coins == 7\n";
  auto run = [](std::vector<std::string> args) {
    args.insert(args.begin(), "mudhaul");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return mh::appMain(static_cast<int>(argv.size()), argv.data(), mh::AppOptions{});
  };
  EXPECT_EQ(run({"--scenario", scn, "--prefs", prefs}), 0);
  EXPECT_EQ(mh::PrefStore(prefs).getInt("Coins"), 7);
  EXPECT_EQ(run({"--scenario", dir.string()}), 1);
  std::filesystem::remove_all(dir);
}

// Progress carried from one save to another by two runs of the command line; a run that is
// refused changes nothing and says why on a nonzero exit.
TEST(CommandLine, ExportThenImportCarriesTheSave) {
  auto dir = std::filesystem::temp_directory_path() / ("mudhaul-cli-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string from = (dir / "from.db").string(), to = (dir / "to.db").string(),
                    file = (dir / "save.json").string();
  {
    mh::PrefStore s(from);
    s.setInt("Coins", 900);
    s.setString("Name", "a \"quoted\"\nname");
  }
  {
    mh::PrefStore s(to);
    s.setInt("Coins", 5);
  }
  auto run = [](std::vector<std::string> args) {
    args.insert(args.begin(), "mudhaul");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return mh::appMain(static_cast<int>(argv.size()), argv.data(), mh::AppOptions{});
  };
  EXPECT_EQ(run({"--export-save", file, "--prefs", (dir / "absent.db").string()}), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "absent.db"));  // exporting made no empty save
  EXPECT_EQ(run({"--import-save", (dir / "absent.json").string(), "--prefs", to}), 1);
  EXPECT_EQ(mh::PrefStore(to).getInt("Coins"), 5);
  // A refused import where there is no save makes none, nor its folder.
  EXPECT_EQ(run({"--import-save", (dir / "absent.json").string(), "--prefs", (dir / "new/prefs.db").string()}), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));

  ASSERT_EQ(run({"--export-save", file, "--prefs", from}), 0);
  ASSERT_EQ(run({"--import-save", file, "--prefs", to}), 0);
  mh::PrefStore got(to);
  EXPECT_EQ(got.getInt("Coins"), 900);
  EXPECT_EQ(got.getString("Name"), "a \"quoted\"\nname");
  std::filesystem::remove_all(dir);
}

// --gles reaches every host's renderer (a scenario's restarts make new hosts), and without it
// the renderer is left alone: the headless game gets no renderer it did not ask for.
TEST(CommandLine, GlesDrawsEveryHostThroughOpenGlEs) {
  for (bool gles : {true, false}) {
    mh::AppOptions o = game::hooks();
    std::string err;
    ASSERT_TRUE(parse(gles ? std::vector<std::string>{"--gles"} : std::vector<std::string>{}, o, err)) << err;
    EXPECT_EQ(o.gles, gles);
    mh::applyGlDialect(o);
    mh::HeadlessDriver d(o);
    for (int host = 0; host < 2; ++host) {
      mh::Renderer* r = d.engine().findSystem<mh::Renderer>();
      if (gles) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->dialect(), mh::GlDialect::Es);
      } else {
        EXPECT_EQ(r, nullptr);
      }
      ASSERT_TRUE(d.restart(&err)) << err;
    }
  }
}

}  // namespace
