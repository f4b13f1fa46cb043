// Scene files: good files load with their references; each kind of bad file gives one
// clear error naming the place, and nothing of it is kept.
#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace {

// Has fields of the kinds a scene file can fill: numbers, text, a reference to an object, one to a
// component, and lists. The bad cases below each spoil one of them.
class Holder : public mh::Component {
 public:
  int count = 0;
  float speed = 0;
  std::string title;
  mh::Handle<mh::GameObject> target;
  mh::Handle<mh::Text> label;
  std::vector<mh::Handle<mh::GameObject>> items;
  std::vector<int> prices;
  mh::Handle<mh::GameObject> spare;
  // The names given here are the ones scene files and error messages use. An action's parameter
  // decides which argument key a button call needs: "int" for SetCount, "string" for SetTitle.
  static void describe(mh::TypeBuilder<Holder>& t) {
    t.field("count", &Holder::count);
    t.field("speed", &Holder::speed);
    t.field("title", &Holder::title);
    t.field("target", &Holder::target);
    t.field("label", &Holder::label);
    t.field("items", &Holder::items);
    t.field("prices", &Holder::prices);
    t.field("spare", &Holder::spare).optional();
    t.action("SetCount", &Holder::SetCount);
    t.action("SetTitle", &Holder::SetTitle);
  }
  void SetCount(int n) { count = n; }
  void SetTitle(const std::string& s) { title = s; }
  // An empty string means valid. Only a shortage is reported: one item with no price fails, two
  // items with two prices pass, and spare prices are allowed.
  std::string validate() const override { return prices.size() < items.size() ? "prices is shorter than items" : ""; }
};

// Both arguments are pasted into the text unchecked, which is how a test puts bad JSON values in.
// `fields` is the inside of the Holder's braces; `extra` follows Root in the object list, so it
// has to start with a comma. The children Label and Item are there for the fields to name.
std::string scene(const std::string& fields, const std::string& extra = "") {
  return R"({"objects": [
    {"name": "Root", "components": [{"type": "Holder", "fields": {)" +
         fields + R"(}}], "children": [
      {"name": "Label", "components": [{"type": "Text", "fields": {"text": "hi"}}]},
      {"name": "Item", "active": false}]})" +
         extra + "]}";
}

// A button on "/B" whose click calls `call` (the rest of one call entry) on the holder "/Root".
std::string buttonCalling(const std::string& call) {
  // Sets just enough for the Holder to load: both required references, and two empty lists, which
  // validate() accepts as 0 is not less than 0. `call` continues an open JSON object after
  // "target", so it must not bring its own braces.
  return scene(R"("target": "Item", "label": "Label", "items": [], "prices": [])",
               R"(, {"name": "B", "components": [{"type": "Button", "fields": {"onClick": [{"target": "/Root", )" +
                   call + "}]}}]}");
}

// The table below cuts this text by position, so the start must keep its exact spelling: `"count":
// 3, ` is 12 characters and `"speed": 1.5, ` another 14. substr(12) therefore begins at "speed"
// and substr(26) at "title", and a case can put in its own value without giving a key twice.
const std::string kGoodFields =
    R"("count": 3, "speed": 1.5, "title": "t", "target": "Item", "label": "/Root/Label",
       "items": ["Item", "./Label"], "prices": [1, 2])";

class SceneLoaderTest : public ::testing::Test {
 protected:
  mh::Engine engine;
  void SetUp() override {
    // Types are looked up by their registered names, so this has to come before any load that uses
    // Text, Button or Holder.
    mh::registerUiComponents(engine.registry());
    engine.registry().add<Holder>("Holder");
  }
  // Gives the loader's message, or "(loaded)" on success, so one comparison both checks the result
  // and shows the reason when it fails.
  std::string loadError(const std::string& json) {
    std::string err;
    bool ok = mh::loadSceneText(engine, "S", json, &err);
    return ok ? std::string("(loaded)") : err;
  }
};

// The good fields use three ways to write a path: "Item" and "./Label" start at the object that
// holds the component, "/Root/Label" at the top of the scene.
TEST_F(SceneLoaderTest, GoodFileResolvesReferencesAndValues) {
  ASSERT_EQ(loadError(scene(kGoodFields)), "(loaded)");
  auto* h = engine.findPath("/Root")->getComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 3);
  EXPECT_FLOAT_EQ(h->speed, 1.5f);
  EXPECT_EQ(h->target, engine.findPath("/Root/Item"));
  // The path names an object while the field is a handle to a Text, so the loader has to find the
  // component on that object.
  ASSERT_NE(h->label, nullptr);
  EXPECT_EQ(h->label->text, "hi");
  EXPECT_EQ(h->items.size(), 2u);
  // Left out of the file; being optional, it stays null without an error.
  EXPECT_EQ(h->spare, nullptr);
  // The lookup finds Item although it is inactive; a null here would crash the test.
  EXPECT_FALSE(engine.findPath("/Root/Item")->activeInHierarchy());
}

// One row of the table. `name` becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores. `json` is an owned string because many rows are put together
// from pieces.
struct BadCase {
  const char* name;
  std::string json;
  const char* mustContain;
};

// The parameterised tests get a new fixture, and with it a new engine, for each row; the check for
// no roots after a failure depends on that.
class SceneLoaderBad : public SceneLoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneLoaderBad, NamesTheProblem) {
  std::string err = loadError(GetParam().json);
  // Looks for a part of the message, so wording around it may change, but the rows give the object
  // path and field that must stay in it.
  EXPECT_NE(err.find(GetParam().mustContain), std::string::npos) << err;
  EXPECT_TRUE(engine.roots().empty()) << "a failed load keeps nothing";
}

// The number rows sit on either side of a type's limit. 5000000000 is past the int maximum of
// 2147483647, and 18446744073709551615 would read as -1 if squeezed into a signed 64-bit value.
// 1e39 is past the largest float, about 3.4e38, while 3e38 still fits one, so that position has to
// be caught by the world limit instead.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderBad,
    ::testing::Values(
        BadCase{"malformed", R"({"objects": [ {"name": "A",, } ]})", "malformed JSON at line 1"},
        BadCase{"unknown_component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "/A: unknown component \"Nope\""},
        BadCase{"unknown_field", scene(kGoodFields + R"(, "colour": 1)"), "/Root: Holder.colour: no such field"},
        BadCase{"wrong_type", scene(R"("count": "three", )" + kGoodFields.substr(12)),
                "/Root: Holder.count: expected int"},
        BadCase{"dangling", scene(R"("count": 3, "target": "Nowhere", "label": "Label", "items": [], "prices": [])"),
                "Holder.target: no object at \"Nowhere\""},
        BadCase{"wrong_component", scene(R"("target": "Item", "label": "Item", "items": [], "prices": [])"),
                "Holder.label: the object has no Text"},
        BadCase{"missing_required", scene(R"("label": "Label", "items": [], "prices": [])"),
                "Holder.target: a required reference is not set"},
        BadCase{"validate", scene(R"("target": "Item", "label": "Label", "items": ["Item"], "prices": [])"),
                "/Root: Holder: prices is shorter than items"},
        BadCase{"bad_call", R"({"objects": [{"name": "B", "components": [{"type": "Button", "fields":
                {"onClick": [{"target": "/B", "call": "Button.nothing"}]}}]}]})",
                "Button has no operation \"nothing\""},
        BadCase{"unknown_object_key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
                "/A: unknown object key \"postion\""},
        // Numbers past what the field's type holds would wrap or turn into infinity.
        BadCase{"int_past_64_bits_signed", scene(R"("count": 18446744073709551615, )" + kGoodFields.substr(12)),
                "/Root: Holder.count: out of the int range"},
        BadCase{"int_list_entry_past_32_bits",
                scene(R"("target": "Item", "label": "Label", "items": [], "prices": [1, 5000000000])"),
                "/Root: Holder.prices[1]: out of the int range"},
        BadCase{"float_past_float", scene(R"("count": 3, "speed": 1e39, )" + kGoodFields.substr(26)),
                "/Root: Holder.speed: expected float"},
        // Past a double the JSON library itself gives up; past a float the transform would.
        BadCase{"number_past_double", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
                "scene text: unreadable JSON (number overflow parsing '1e400')"},
        BadCase{"position_past_float", R"({"objects": [{"name": "A", "position": [0, -1e300, 0]}]})",
                "/A: \"position\" must be [x, y, z]"},
        BadCase{"position_past_any_world", R"({"objects": [{"name": "A", "position": [3e38, 0, 0]}]})",
                "/A: \"position\" must be within -1000000 to 1000000 on each axis"},
        BadCase{"scale_past_any_world", R"({"objects": [{"name": "A", "scale": [1, 1e10, 1]}]})",
                "/A: \"scale\" must be within -10000 to 10000 on each axis"},
        BadCase{"colour_past_float",
                R"({"objects": [{"name": "A", "components": [{"type": "Text", "fields": {"color": [1, 1e300, 0]}}]}]})",
                "/A: Text.color: expected colour"},
        // A button's argument is checked when the scene loads, not when the button is clicked.
        BadCase{"call_int_not_whole", buttonCalling(R"("call": "Holder.SetCount", "int": 1.5)"),
                "/B: Button.onClick[0]: \"int\" must be a whole number"},
        BadCase{"call_int_as_text", buttonCalling(R"("call": "Holder.SetCount", "int": "three")"),
                "/B: Button.onClick[0]: \"int\" must be a whole number"},
        BadCase{"call_string_as_number", buttonCalling(R"("call": "Holder.SetTitle", "string": 3)"),
                "/B: Button.onClick[0]: \"string\" must be a string"},
        BadCase{"call_two_arguments", buttonCalling(R"("call": "Holder.SetCount", "int": 1, "string": "1")"),
                "/B: Button.onClick[0]: a call takes one argument"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// `levels` objects, each the only child of the one before.
std::string nested(int levels) {
  // Opens all the levels first and then closes as many, so the text grows by a loop and not by
  // recursion. nested(2) gives an N holding one N whose own child list is empty.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

TEST_F(SceneLoaderTest, NestingIsLimitedWithAnErrorNotACrash) {
  // 256 levels is the last depth accepted; the loop below starts one past it.
  ASSERT_EQ(loadError(nested(256)), "(loaded)");
  std::string deepest = "";
  // The path of the object at level 256. It is looked up here and used again below, since that
  // object's children are the ones refused.
  for (int i = 0; i < 256; ++i) deepest += "/N";
  EXPECT_NE(engine.findPath(deepest), nullptr);

  // One level more is refused, naming where; far deeper would overflow the stack.
  for (int levels : {257, 20000}) {
    // 20000 levels must give the same message at the same place as 257, which shows that reading
    // stops at the limit and does not go down to the end first.
    const std::string err = loadError(nested(levels));
    EXPECT_NE(err.find("scene text: " + deepest + ": children nested deeper than 256 levels"), std::string::npos)
        << levels << ": " << err.substr(0, 200);
  }
}

TEST_F(SceneLoaderTest, ButtonArgumentsOfEachKindLoad) {
  ASSERT_EQ(loadError(buttonCalling(R"("call": "Holder.SetCount", "int": 7)")), "(loaded)");
  engine.findPath("/B")->getComponent<mh::Button>()->click();
  EXPECT_EQ(engine.findPath("/Root")->getComponent<Holder>()->count, 7);
  // This load replaces the scene of the first half, so the button and the holder are looked up
  // again; pointers from before would belong to objects that are gone.
  ASSERT_EQ(loadError(buttonCalling(R"("call": "Holder.SetTitle", "string": "go on")")), "(loaded)");
  engine.findPath("/B")->getComponent<mh::Button>()->click();
  EXPECT_EQ(engine.findPath("/Root")->getComponent<Holder>()->title, "go on");
}

TEST_F(SceneLoaderTest, PathsReachOnlySurvivorsOfTheSceneBeingReplaced) {
  // The old scene goes once the new one is in, so a field pointing into it would dangle; a
  // survivor stays and may be named.
  ASSERT_EQ(loadError(R"({"objects": [{"name": "Old", "children": [{"name": "Inner"}]},
                                      {"name": "Kept", "keep": true, "children": [{"name": "Inner"}]}]})"),
            "(loaded)");
  // Builds a scene in which only the target varies. Everything else is valid, so a failure can
  // only be about that path.
  auto next = [](const std::string& target) {
    return R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "fields": {"target": ")" + target +
           R"(", "label": "/Root/Label", "items": [], "prices": []}}], "children": [
             {"name": "Label", "components": [{"type": "Text"}]}]}]})";
  };
  // /Old/Inner is still in the running scene while this load is tried, so a plain lookup would
  // find it.
  EXPECT_NE(loadError(next("/Old/Inner")).find("/Root: Holder.target: no object at \"/Old/Inner\""), std::string::npos);
  EXPECT_NE(engine.findPath("/Old"), nullptr) << "a failed load keeps the old scene";
  // The refused load left both old objects in place, so "/Kept/Inner" can still be reached; "keep"
  // is what lets it outlive the change.
  ASSERT_EQ(loadError(next("/Kept/Inner")), "(loaded)");
  EXPECT_EQ(engine.findPath("/Old"), nullptr);
  EXPECT_EQ(engine.findPath("/Root")->getComponent<Holder>()->target, engine.findPath("/Kept/Inner"));
}

TEST_F(SceneLoaderTest, ButtonCallsReachTheirOperation) {
  ASSERT_EQ(loadError(R"({"objects": [
    {"name": "Src", "components": [{"type": "Text", "fields": {"text": "x"}}]},
    {"name": "B", "components": [{"type": "Button", "fields": {"onClick": [{"target": "/B2", "call": "Button.press"}]}}]},
    {"name": "B2", "components": [{"type": "Button"}]}]})"),
            "(loaded)");
  auto* b = engine.findPath("/B")->getComponent<mh::Button>();
  auto* b2 = engine.findPath("/B2")->getComponent<mh::Button>();
  // Checked before the click, so that the later true must come from B's call. B2 has no calls of
  // its own and the chain ends there.
  EXPECT_FALSE(b2->pressed());
  b->click();
  EXPECT_TRUE(b2->pressed());
}

TEST_F(SceneLoaderTest, ButtonCanHideAnObject) {
  ASSERT_EQ(loadError(R"({"objects": [
    {"name": "Panel", "children": [{"name": "Close", "components": [{"type": "Button", "fields":
      {"onClick": [{"target": "/Panel", "call": "GameObject.SetActive", "bool": false}]}}]}]}]})"),
            "(loaded)");
  // The button sits inside the panel it hides, so its own object goes inactive while its click is
  // being handled.
  engine.findPath("/Panel/Close")->getComponent<mh::Button>()->click();
  EXPECT_FALSE(engine.findPath("/Panel")->activeSelf());
  // On an object, as opposed to a component, SetActive is the only call taken, and any other is
  // refused at load and not at the click.
  EXPECT_NE(loadError(R"({"objects": [{"name": "B", "components": [{"type": "Button", "fields":
      {"onClick": [{"target": "/B", "call": "GameObject.Destroy"}]}}]}]})")
                .find("the only object call is"),
            std::string::npos);
}

TEST_F(SceneLoaderTest, InstantiateRemapsReferencesInsideTheCopy) {
  ASSERT_EQ(loadError(scene(kGoodFields)), "(loaded)");
  mh::GameObject& copy = engine.instantiate(*engine.findPath("/Root"));
  auto* h = copy.getComponent<Holder>();
  // Looked up from the copy's own transform, so a reference still pointing at the original's Item
  // would fail. The file wrote this one as a relative path and the label as an absolute one; both
  // must end up inside the copy.
  EXPECT_EQ(h->target, copy.transform().find("Item"));
  EXPECT_EQ(&h->label->gameObject(), copy.transform().find("Label"));
  // Plain values have nothing to remap and are carried over as they were.
  EXPECT_EQ(h->prices, (std::vector<int>{1, 2}));
}

}  // namespace
