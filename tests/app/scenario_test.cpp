// The scenario language: what each line means, how references resolve, and that a failing
// or unparsable line is reported with its number and what was seen.
#include "app/scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/ui.h"

namespace {

class Board : public mh::Component {
 public:
  mh::GameObject* panel = nullptr;
  std::vector<mh::GameObject*> slots;
  int score = 0;
  float speed = 1.5f;
  std::string title = "board";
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
  void ShowLater() { invoke("ShowPanel", 0.5f); }
  void ShowPanel() { panel->setActive(true); }
};

const char* kScene = R"({"objects": [
  {"name": "Root", "components": [{"type": "Board", "fields": {"panel": "Panel", "slots": ["Slots/A", "Slots/B"]}}],
   "children": [
     {"name": "Panel", "active": false, "components": [{"type": "Text", "fields": {"text": "hello"}}]},
     {"name": "Slots", "children": [{"name": "A", "children": [{"name": "Inner"}]}, {"name": "B"}]},
     {"name": "Go", "components": [{"type": "Button", "fields": {"onClick": [{"target": "/Root", "call": "Board.Add"}]}}]}]}]})";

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

class ScenarioLines : public ::testing::TestWithParam<Case> {};

TEST_P(ScenarioLines, RunAsDocumented) {
  const Case& c = GetParam();
  mh::ScenarioResult r = run(c.lines);
  if (c.failingLine == 0) {
    EXPECT_TRUE(r.ok) << r.message();
  } else {
    EXPECT_FALSE(r.ok);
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
        Case{"wait_frames_past_32_bits", "wait 4294967296 frames", 1, "cannot parse"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(ScenarioRestart, KeepsTheStoreAndResetsStatics) {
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
  statics = 5;
  d.prefs().setInt("Coins", 9);
  d.frames(1);
  std::string err;
  EXPECT_TRUE(d.restart(&err)) << err;
  EXPECT_EQ(statics, 0);
  EXPECT_EQ(d.prefs().getInt("Coins"), 9);
  EXPECT_EQ(d.engine().sceneName(), "Start");
  std::filesystem::remove_all(dir);
}

}  // namespace
