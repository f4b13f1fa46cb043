// The scenario language: what each line means, how references resolve, and that a failing
// or unparsable line is reported with its number and what was seen.
#include "app/scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/ui.h"

namespace {

// The component the scenarios act on. Its fields cover the kinds a reference can meet: a single
// object, a list of objects, a number, a string and a list of numbers. Its actions take no
// argument, an int or a string, so both matching and mismatched calls can be tried.
class Board : public mh::Component {
 public:
  mh::Handle<mh::GameObject> panel;
  std::vector<mh::Handle<mh::GameObject>> slots;
  int score = 0;
  float speed = 1.5f;
  std::string title = "board";
  // Two entries, with 20 at index 1, on purpose: index 4294967297 wrapped to 32 bits is 1, so a
  // wrapping parser would find 20 and let the case field_index_past_32_bits pass.
  std::vector<int> marks = {10, 20};
  static void describe(mh::TypeBuilder<Board>& t) {
    t.field("marks", &Board::marks);
    t.field("panel", &Board::panel);
    t.field("slots", &Board::slots);
    t.field("score", &Board::score);
    t.field("speed", &Board::speed);
    t.field("title", &Board::title);
    t.action("Add", &Board::Add);
    t.action("AddN", &Board::AddN);
    t.action("Say", &Board::Say);
    t.action("ShowLater", &Board::ShowLater);
    t.action("ShowPanel", &Board::ShowPanel);
  }
  void Add() { ++score; }
  void AddN(int n) { score += n; }
  void Say(std::string s) { engine().log().info(s); }
  // The half second lies between the two waits in the table: waiting up to 1 s sees the panel,
  // waiting up to 0.2 s runs out first.
  void ShowLater() { invoke("ShowPanel", 0.5f); }
  void ShowPanel() { panel->setActive(true); }
};

// Panel starts inactive, so Board.panel is hidden until ShowPanel runs. The Board's own references
// are paths below Root, while the button's target starts at the top with a slash. Slots[0] is A,
// whose only child Inner can be reached by name or as #0; Slots#1 is B.
const char* kScene = R"({"objects": [
  {"name": "Root", "components": [{"type": "Board", "fields": {"panel": "Panel", "slots": ["Slots/A", "Slots/B"]}}],
   "children": [
     {"name": "Panel", "active": false, "components": [{"type": "Text", "fields": {"text": "hello"}}]},
     {"name": "Slots", "children": [{"name": "A", "children": [{"name": "Inner"}]}, {"name": "B"}]},
     {"name": "Go", "components": [{"type": "Button", "fields": {"onClick": [{"target": "/Root", "call": "Board.Add"}]}}]}]}]})";

// Each call builds its own driver and loads the scene anew, so scores, log lines and stored keys
// do not leak from one case to the next. The load is checked with EXPECT because ASSERT cannot be
// used in a function that returns a value.
mh::ScenarioResult run(const std::string& lines) {
  mh::AppOptions o;
  o.registerGame = [](mh::Registry& r) { r.add<Board>("Board"); };
  mh::HeadlessDriver d(o);
  std::string err;
  EXPECT_TRUE(d.loadText("Board", kScene, &err)) << err;
  mh::ScenarioRunner runner(o);
  return runner.runOn(d, lines);
}

struct Case {
  const char* name;
  const char* lines;
  int failingLine;       // 0: the scenario holds
  const char* seenPart;  // part of what the failure reports
};

// The instantiation below adds the prefix Table, so these cases run as the suite
// Table/ScenarioLines, apart from the plain TEST that also uses the name ScenarioLines.
class ScenarioLines : public ::testing::TestWithParam<Case> {};

TEST_P(ScenarioLines, RunAsDocumented) {
  const Case& c = GetParam();
  mh::ScenarioResult r = run(c.lines);
  if (c.failingLine == 0) {
    EXPECT_TRUE(r.ok) << r.message();
  } else {
    EXPECT_FALSE(r.ok);
    // Line and message are both compared, so a scenario that fails early or for another reason
    // does not count as the expected failure.
    EXPECT_EQ(r.line, c.failingLine) << r.message();
    EXPECT_NE(r.message().find(c.seenPart), std::string::npos) << r.message();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioLines,
    ::testing::Values(
        Case{"references",
             "expect shown Board\nexpect hidden Board.panel\nexpect shown Board.slots[1]\n"
             "expect shown Board.slots[0]/Inner\nexpect shown Board.slots[0]#0\nexpect shown /Root/Slots#1\n"
             "expect text Board.panel == \"hello\"",
             0, ""},
        Case{"bad_index", "expect shown Board.slots[2]", 1, "Board.slots has 2 entries"},
        Case{"list_needs_index", "expect shown Board.slots", 1, "is a list: give an index"},
        Case{"no_such_class", "\n# comment\nexpect shown Nobody", 3, "no active Nobody"},
        Case{"call_and_field",
             "call Board.Add\ncall Board.AddN(4)\nexpect field Board.score == 5\n"
             "expect field Board.speed == 1.5\nexpect field Board.title == \"board\"",
             0, ""},
        Case{"call_wrong_arg", "call Board.Add(3)", 1, "takes no argument"},
        Case{"click", "click /Root/Go\nclick /Root/Go\nexpect field Board.score == 2", 0, ""},
        Case{"click_needs_button", "click Board.panel", 1, "has no Button"},
        Case{"set_field", "set field Board.score 7\nexpect field Board.score >= 7\nexpect not field Board.score > 7", 0,
             ""},
        Case{"not_reports", "expect not shown Board", 1, "it holds"},
        Case{"delayed_wait_until",
             "call Board.ShowLater\nexpect hidden Board.panel\nwait until shown Board.panel within 1 s\n", 0, ""},
        Case{"wait_until_times_out", "call Board.ShowLater\nwait until shown Board.panel within 0.2 s", 2,
             "not within 0.2 s"},
        Case{"log_since_previous", "call Board.Say(\"hi there\")\nexpect log \"hi there\"\nexpect log \"hi there\"", 3,
             "no log line since"},
        Case{"log_lines_of_one_frame_in_order",
             "call Board.Say(\"a\")\ncall Board.Say(\"b\")\nexpect log \"a\"\nexpect log \"b\"\nexpect log \"a\"", 5,
             "no log line since"},
        Case{"store",
             "set int A 3\nset float B 0.25\nset string C \"x y\"\nexpect key A == 3\nexpect key B == 0.25\n"
             "expect key C == \"x y\"\nexpect absent D\nexpect key A == 3.0",
             8, "A is 0"},
        Case{"unparsable", "wait 3 fortnights", 1, "cannot parse"},
        Case{"unknown_command", "jump 3", 1, "unknown command"},
        Case{"unterminated", "expect key A == \"x", 1, "unterminated string"},
        Case{"scene_name", "expect scene Board\nexpect not scene Main", 0, ""},
        // A call's text argument arrives exactly as quoted: inner spaces and escaped quotes too.
        Case{"call_text_kept_whole",
             "call Board.Say(\"two  spaces \\\"quoted\\\"\")\nexpect log \"two  spaces \\\"quoted\\\"\"", 0, ""},
        // Numbers that do not fit where they go are refused, not wrapped into other numbers.
        Case{"set_int_past_32_bits", "set int A 4294967299\nexpect absent A", 1, "cannot parse"},
        Case{"set_field_int_past_32_bits", "set field Board.score 4294967299", 1, "out of its range"},
        Case{"set_field_int_from_huge_float", "set field Board.score 1e30", 1, "out of its range"},
        Case{"expect_key_past_64_bits", "expect key A == 99999999999999999999", 1, "cannot parse"},
        Case{"field_index_past_32_bits", "expect field Board.marks[4294967297] == 20", 1, "bad index"},
        Case{"field_index_negative", "set field Board.score[-1] 3", 1, "bad index"},
        Case{"field_index_with_trailing_text", "expect shown Board.slots[1x]", 1, "bad index"},
        Case{"child_index_with_trailing_text", "expect shown /Root/Slots#1x", 1, "bad child index"},
        Case{"wait_frames_past_32_bits", "wait 4294967296 frames", 1, "cannot parse"},
        // Waits whose frame count is past the limit fail their line instead of wrapping into
        // a count that ends at once (and passes).
        Case{"wait_frames_past_limit", "wait 10000001 frames", 1, "more than 10000000"},
        Case{"wait_steps_past_limit", "wait 10000001 steps", 1, "more than 10000000"},
        Case{"wait_seconds_past_limit", "wait 1e10 s", 1, "more than 10000000"},
        Case{"wait_until_past_limit", "wait until hidden Board within 1e30 s", 1, "more than 10000000"},
        Case{"wait_at_tiny_frame_time", "frametime 1e-40\nwait 1 s", 2, "more than 10000000"},
        // `not`s are counted: two cancel out.
        Case{"not_not", "expect not not shown Board\nexpect not not hidden Board", 2, "is shown"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A long run of `not`s is read without recursion or copies (thousands used to overflow the
// stack); an odd count negates, an even one does not, and what was seen is said once.
TEST(ScenarioLines, ManyNotsAreCounted) {
  // Builds "expect", then n times "not", then a condition that holds in the scene. 3000 cancel out
  // and the line passes; 3001 leave one negation and it fails.
  auto nots = [](int n) {
    std::string s = "expect";
    for (int i = 0; i < n; ++i) s += " not";
    return s + " shown Board";
  };
  EXPECT_TRUE(run(nots(3000)).ok);
  mh::ScenarioResult odd = run(nots(3001));
  EXPECT_FALSE(odd.ok);
  // The whole text is compared, not a part of it, so a message that grew with each "not" would
  // fail here. The substr keeps such a message from flooding the test output.
  EXPECT_EQ(odd.seen, "it holds: /Root is shown") << odd.seen.substr(0, 200);
}

// Every line is read before the first runs: a bad line fails the scenario at once, and the
// parser needs no game.
TEST(ScenarioParse, BadLineFailsBeforeAnyLineRuns) {
  mh::AppOptions o;
  o.registerGame = [](mh::Registry& r) { r.add<Board>("Board"); };
  mh::HeadlessDriver d(o);
  std::string err;
  ASSERT_TRUE(d.loadText("Board", kScene, &err)) << err;
  mh::ScenarioResult r = mh::ScenarioRunner(o).runOn(d, "call Board.Add\nwait 3 fortnights");
  EXPECT_EQ(r.line, 2) << r.message();
  EXPECT_EQ(static_cast<Board*>(d.component("Board"))->score, 0);

  // No driver is involved here. The comment line and the line holding only a form feed must be
  // skipped like blank ones, and the remaining lines are only parsed, so scene X need not exist.
  EXPECT_TRUE(mh::parseScenario("launch\n# c\n\f\nexpect not not scene X\nwait until log \"a\" within 2 s").ok);
  mh::ScenarioResult bad = mh::parseScenario("launch\nexpect key A ==");
  EXPECT_EQ(bad.line, 2);
  EXPECT_NE(bad.seen.find("cannot parse: expect key KEY OP V"), std::string::npos) << bad.message();
}

// Gives each test a folder that serves as the asset directory, made before the test and removed
// after it. The process id in its name keeps test processes running at the same time out of each
// other's files. SetUp also makes the scenes subfolder, since an ofstream does not create
// directories.
class ScenarioFiles : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mudhaul-scn-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir / "scenes"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  mh::AppOptions options() {
    mh::AppOptions o;
    o.registerGame = [](mh::Registry& r) { r.add<Board>("Board"); };
    o.assetDir = dir.string();
    return o;
  }
};

// `open` names the file when the JSON library itself throws (a number past a double's range
// used to abort the game).
TEST_F(ScenarioFiles, OpenNamesTheFileOfAnUnreadableNumber) {
  // 1e400 is past the largest double, about 1.8e308, so the file is well-formed JSON whose number
  // cannot be stored. The failure must carry both the full path of the file and the library's own
  // reason.
  write("huge.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
  write("s.scn", "open huge.json\n");
  mh::ScenarioResult r = mh::ScenarioRunner(options()).runFile((dir / "s.scn").string());
  EXPECT_EQ(r.line, 1);
  EXPECT_NE(r.seen.find((dir / "huge.json").string() + ": "), std::string::npos) << r.message();
  EXPECT_NE(r.seen.find("number overflow"), std::string::npos) << r.message();
}

// A scene opened from a file does not stand in for the build's scenes loaded after it.
TEST_F(ScenarioFiles, LoadAfterOpenLoadsTheBuildsScene) {
  // build.json maps the name Start to start.json, which holds the Board scene. /Root/Go is in that
  // scene and not in other.json, so seeing it after the load shows that the opened file was
  // replaced.
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": [{"name": "Start", "file": "start.json"}]})";
  std::ofstream(dir / "scenes" / "start.json") << kScene;
  write("other.json", R"({"objects": [{"name": "Other"}]})");
  write("s.scn", "open other.json\nexpect shown /Other\nload Start\nexpect shown /Root/Go\nexpect scene Start\n");
  mh::ScenarioResult r = mh::ScenarioRunner(options()).runFile((dir / "s.scn").string());
  EXPECT_TRUE(r.ok) << r.message();
}

TEST_F(ScenarioFiles, AFolderIsNoScenario) {
  // SetUp has created this folder, so the failure is about what the path is and not about a
  // missing file.
  mh::ScenarioResult r = mh::ScenarioRunner(options()).runFile(dir.string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.seen.find("is a folder"), std::string::npos) << r.seen;
}

TEST(ScenarioRestart, KeepsTheStoreAndResetsStatics) {
  // Static storage lets the resetStatics lambda reach the variable without a capture.
  static int statics = 0;
  // A build of its own with one scene, so the relaunch has a start-up scene to load.
  auto dir = std::filesystem::temp_directory_path() / ("mudhaul-restart-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": [{"name": "Start", "file": "start.json"}]})";
  std::ofstream(dir / "scenes" / "start.json") << kScene;
  mh::AppOptions o;
  o.registerGame = [](mh::Registry& r) { r.add<Board>("Board"); };
  o.resetStatics = [] { statics = 0; };
  o.assetDir = dir.string();
  mh::HeadlessDriver d(o);
  // Set after the driver is built, so a 0 found later can only come from the restart and not from
  // a reset during construction.
  statics = 5;
  d.prefs().setInt("Coins", 9);
  d.frames(1);
  std::string err;
  EXPECT_TRUE(d.restart(&err)) << err;
  EXPECT_EQ(statics, 0);
  // The statics go back to 0 while the stored key keeps its 9: a restart drops the state held in
  // memory but not the player's store.
  EXPECT_EQ(d.prefs().getInt("Coins"), 9);
  EXPECT_EQ(d.engine().sceneName(), "Start");
  std::filesystem::remove_all(dir);
}

}  // namespace
