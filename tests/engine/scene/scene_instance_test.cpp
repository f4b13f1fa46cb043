// Scene instances: an entry naming a file of its own, built with the scene or, deferred, on
// its first switch-on; overrides; references from elsewhere that wait for the content; and
// bad entries and files, which are errors and never crashes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui.h"

namespace {

namespace fs = std::filesystem;

// A component whose two references follow different rules: "spare" is optional and may stay null
// while the object it names does not exist yet, "needed" must resolve. One scene can so test both
// what waits for a deferred part and what may not.
class Probe : public mh::Component {
 public:
  // Static, so it counts over all probes and outlives a test; SetUp puts it back to 0, and the
  // counts below would depend on test order without that.
  static inline int woken = 0;
  float speed = 0;
  mh::Handle<mh::GameObject> spare;
  mh::Handle<mh::GameObject> needed;
  int bumps = 0;
  static void describe(mh::TypeBuilder<Probe>& t) {
    t.field("speed", &Probe::speed);
    t.field("spare", &Probe::spare).optional();
    t.field("needed", &Probe::needed);
    t.action("Bump", &Probe::Bump);
  }
  void Bump() { ++bumps; }
  void awake() override { ++woken; }
};

class SceneInstance : public ::testing::Test {
 protected:
  mh::Engine engine;
  // The process id keeps test programs running side by side out of each other's files. Tests
  // within one process share the path, which TearDown empties between them.
  fs::path dir = fs::path(::testing::TempDir()) / ("instances_" + std::to_string(::getpid()));
  void SetUp() override {
    mh::registerUiComponents(engine.registry());
    engine.registry().add<Probe>("Probe");
    // Must come before the first write(): an ofstream does not make missing folders, and the
    // failed open would go unnoticed here.
    fs::create_directories(dir / "parts");
    // A part: a probe on the instance's own object, one on a child pointing back at it and at
    // an object of the scene round it.
    write("parts/box.json", R"({"components": [{"type": "Probe", "fields": {"needed": "/Ui"}}],
      "children": [{"name": "Box", "components": [{"type": "Probe", "fields": {"speed": 1, "needed": ".."}}]}]})");
    Probe::woken = 0;
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and a
  // load on the next line reads all of it.
  void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
  // Takes the entries of the "objects" list, separated by commas, and passes `dir` as the folder
  // that instance paths start from. Returning the error text instead of a bool lets a failed
  // ASSERT_EQ print the loader's own message.
  std::string load(const std::string& objects) {
    std::string err;
    bool ok = mh::loadSceneText(engine, "S", R"({"objects": [)" + objects + "]}", &err, dir.string());
    return ok ? std::string("(loaded)") : err;
  }
  // "Ui": a probe whose optional reference, and a button whose click, name the box inside /L.
  static std::string ui() {
    // The second click call names "/Ui" itself, which exists at load, so exactly one of the two
    // calls has to wait while /L is unbuilt.
    return R"({"name": "Ui", "components": [
      {"type": "Probe", "fields": {"spare": "/L/Box", "needed": "/Ui"}},
      {"type": "Button", "fields": {"onClick": [{"target": "/L/Box", "call": "Probe.Bump"},
                                               {"target": "/Ui", "call": "Probe.Bump"}]}}]})";
  }
};

TEST_F(SceneInstance, ADeferredInstanceIsBuiltOnItsFirstSwitchOnAndWaitingReferencesFollow) {
  ASSERT_EQ(load(ui() + R"(, {"name": "L", "active": false, "instance": "parts/box.json", "deferred": true,
      "overrides": [{"path": "Box", "position": [1, 2, 3], "fields": {"Probe": {"speed": 2}}}]})"),
            "(loaded)");
  mh::GameObject* l = engine.findPath("/L");
  auto* uiProbe = engine.findPath("/Ui")->getComponent<Probe>();
  auto* button = engine.findPath("/Ui")->getComponent<mh::Button>();
  ASSERT_TRUE(l && uiProbe && button);
  EXPECT_EQ(l->transform().childCount(), 0);
  EXPECT_EQ(l->getComponent<Probe>(), nullptr);
  EXPECT_EQ(uiProbe->spare, nullptr);
  EXPECT_EQ(button->onClick.size(), 1u) << "the call into the unbuilt box waits";
  // Only the probe on /Ui has woken; neither of the two in box.json exists yet.
  EXPECT_EQ(Probe::woken, 1);

  // The build happens inside this call: no frame is run before the box is looked up.
  l->setActive(true);
  mh::GameObject* box = engine.findPath("/L/Box");
  ASSERT_NE(box, nullptr);
  auto* boxProbe = box->getComponent<Probe>();
  ASSERT_NE(boxProbe, nullptr);
  // box.json says speed 1 and the entry's override says 2.
  EXPECT_FLOAT_EQ(boxProbe->speed, 2) << "the override wins over the file";
  EXPECT_EQ(box->transform().localPosition(), (mh::Vec3{1, 2, 3}));
  // ".." in the file is taken from Box, so it gives the object that carries the instance, /L.
  EXPECT_EQ(boxProbe->needed, l);
  ASSERT_NE(l->getComponent<Probe>(), nullptr);
  EXPECT_EQ(l->getComponent<Probe>()->needed, engine.findPath("/Ui")) << "the file names the running scene";
  EXPECT_TRUE(box->activeInHierarchy());
  // One from /Ui at load, plus the part's two: the probe on /L and the one on its box.
  EXPECT_EQ(Probe::woken, 3);
  EXPECT_EQ(uiProbe->spare, box);
  ASSERT_EQ(button->onClick.size(), 2u);
  // The call that waited takes its place from the scene file, index 0, ahead of the call to /Ui
  // that was bound first. Adding it at the end would change the order of the clicks.
  EXPECT_EQ(button->onClick[0].target, box);

  l->setActive(false);
  l->setActive(true);
  EXPECT_EQ(l->transform().childCount(), 1) << "built once";
  EXPECT_EQ(Probe::woken, 3);
}

// B is inactive but not deferred, so its box is there at load and C may name it. The "Ui" entry is
// needed because the part's own probe requires "/Ui".
TEST_F(SceneInstance, AnInstanceBuiltWithTheSceneServesTwoEntriesEachWithItsOverrides) {
  ASSERT_EQ(load(R"({"name": "Ui"}, {"name": "A", "instance": "parts/box.json"},
      {"name": "B", "active": false, "instance": "parts/box.json", "overrides": [{"path": "Box", "active": false}]},
      {"name": "C", "components": [{"type": "Probe", "fields": {"spare": "/B/Box", "needed": "/A/Box"}}]})"),
            "(loaded)");
  mh::GameObject* a = engine.findPath("/A/Box");
  mh::GameObject* b = engine.findPath("/B/Box");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->activeInHierarchy());
  // Asks for the box's own flag: B is off, so activeInHierarchy() would be false even if the
  // override had been ignored.
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(engine.findPath("/C")->getComponent<Probe>()->spare, b);
  EXPECT_EQ(engine.findPath("/A")->getComponent<Probe>()->needed, engine.findPath("/Ui"));
}

TEST_F(SceneInstance, BadEntriesAreLoadErrors) {
  // Well-formed JSON with a component type that is not registered, so the failure comes from
  // building the part and not from parsing it.
  write("parts/broken.json", R"({"components": [{"type": "Nothing"}]})");
  struct Case {
    std::string objects;
    const char* mustContain;
  } cases[] = {
      {R"({"name": "L", "instance": "../box.json"})", "below the scenes' folder"},
      {R"({"name": "L", "instance": "/etc/passwd"})", "below the scenes' folder"},
      {R"({"name": "L", "instance": "parts/none.json", "deferred": true})", "no instance file \"parts/none.json\""},
      {R"({"name": "L", "overrides": []})", "belong to an instance entry"},
      {R"({"name": "L", "instance": "parts/box.json", "overrides": [{"path": "Nope"}]})", "no object at \"Nope\""},
      {R"({"name": "L", "instance": "parts/box.json", "overrides": [{"colour": 1}]})", "unknown override key"},
      {R"({"name": "L", "instance": "parts/broken.json"})", "unknown component \"Nothing\""},
      // A required reference cannot be left empty until the part is built.
      {R"({"name": "Ui", "components": [{"type": "Probe", "fields": {"needed": "/L/Box"}}]},
          {"name": "L", "active": false, "instance": "parts/box.json", "deferred": true})",
       "a required reference cannot wait"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.objects);
    // A case that loaded after all would give "(loaded)", which contains none of the expected
    // texts, so the check below still fails.
    std::string err = load(c.objects);
    EXPECT_NE(err.find(c.mustContain), std::string::npos) << err;
  }
}

TEST_F(SceneInstance, ADeferredFileThatFailsIsLoggedAndLeavesTheEntryAsItIs) {
  write("parts/broken.json", R"({"components": [{"type": "Probe", "fields": {"needed": "/Ui"}}], "children": [)");
  write("parts/unknown.json", R"({"children": [{"name": "X"}, {"name": "Y", "components": [{"type": "Nothing"}]}]})");
  // The scene loads although both files are bad: the content of a deferred file is only judged at
  // the switch-on, while a missing file is already an error at load.
  ASSERT_EQ(load(R"({"name": "Ui"}, {"name": "L", "active": false, "instance": "parts/broken.json", "deferred": true},
      {"name": "M", "active": false, "instance": "parts/unknown.json", "deferred": true})"),
            "(loaded)");
  for (const char* path : {"/L", "/M"}) {
    SCOPED_TRACE(path);
    mh::GameObject* g = engine.findPath(path);
    // Cleared for each entry, so the error found at the end must come from this switch-on and not
    // from the one before.
    engine.log().clear();
    g->setActive(true);
    engine.frame(1.0f / 60);  // what the failed build made goes at the end of the frame
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_EQ(g->transform().childCount(), 0);
    EXPECT_EQ(g->getComponent<Probe>(), nullptr);
    ASSERT_FALSE(engine.log().lines().empty());
    EXPECT_EQ(engine.log().lines().back().level, mh::LogLevel::Error);
  }
  // The probe named in broken.json never wakes, as that text does not get past parsing.
  EXPECT_EQ(Probe::woken, 0);
}

}  // namespace
