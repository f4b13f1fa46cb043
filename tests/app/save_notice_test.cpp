// A save that cannot be written: the player is told on screen, with the reason, and the write
// is tried again at each scene change; the notice goes once saving works.
#include "app/save_notice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "app/engine_components.h"
#include "engine/prefs/prefs_system.h"
#include "engine/ui/ui.h"

namespace mh {
namespace {

struct Scratch {
  std::string dir;
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mh-notice-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

TEST(SaveNotice, ALockedSaveIsAnnouncedAndSavedAtTheNextSceneChangeOnceFree) {
  Scratch scratch;
  const std::string path = scratch.dir + "/prefs.db";
  {
    PrefStore seed(path);
    seed.setInt("TotalCoinsGame", 900);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  Engine engine;
  registerEngineComponents(engine.registry());
  EngineSetup setup;
  setup.store = storeAt(path, engine);
  addEngineSystems(engine, std::move(setup));
  engine.setSceneBuilder([](Engine&, const std::string&, std::string&) { return true; });
  PrefStore& store = prefs(engine);
  EXPECT_EQ(store.getInt("TotalCoinsGame"), 900) << "played with the save's values";
  engine.frame(1.0f / 60);

  SaveNotice& notice = engine.system<SaveNotice>();
  ASSERT_NE(notice.notice(), nullptr);
  const Text* text = notice.notice()->transform().find("Bar/Text")->getComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Progress will not be saved: the save file is in use by another program.");
  EXPECT_TRUE(notice.notice()->activeInHierarchy());

  // It steps out of the way after a while, and shows again at the next scene change.
  for (float t = 0; t < SaveNotice::kShowSeconds + 0.5f; t += 0.1f) engine.frame(0.1f);
  EXPECT_FALSE(notice.notice()->activeSelf());

  store.setInt("TotalCoinsGame", 950);
  engine.loadScene("Next");  // still locked: the retry fails and the notice stays, across the load
  engine.frame(1.0f / 60);
  ASSERT_NE(notice.notice(), nullptr);
  EXPECT_FALSE(notice.notice()->destroyed());
  EXPECT_TRUE(notice.notice()->activeInHierarchy());
  EXPECT_TRUE(store.dirty());

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
  EXPECT_TRUE(store.readOnly()) << "retried at scene changes, not every frame";
  engine.loadScene("Next");
  engine.frame(1.0f / 60);
  EXPECT_EQ(notice.notice(), nullptr);
  EXPECT_TRUE(store.persistent());
  EXPECT_FALSE(store.dirty());
  sqlite3_close(other);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(engine.roots().empty()) << "the notice is gone from the scene";

  PrefStore reopened(path);
  EXPECT_EQ(reopened.getInt("TotalCoinsGame"), 950);
}

// A value the store had to correct (out of its range, or unreadable) is said once on the same
// bar while saving works, and then the bar goes.
TEST(SaveNotice, ACorrectedValueIsSaidOnceThenTheBarGoes) {
  Engine engine;
  registerEngineComponents(engine.registry());
  addEngineSystems(engine);
  engine.setSceneBuilder([](Engine&, const std::string&, std::string&) { return true; });
  engine.frame(1.0f / 60);
  SaveNotice& notice = engine.system<SaveNotice>();
  EXPECT_EQ(notice.notice(), nullptr);

  prefs(engine).reportOutOfRange("CAR0Upgrade", "2147483647", "12");
  engine.frame(1.0f / 60);
  ASSERT_NE(notice.notice(), nullptr);
  const Text* text = notice.notice()->transform().find("Bar/Text")->getComponent<Text>();
  EXPECT_NE(text->text.find("CAR0Upgrade"), std::string::npos) << text->text;
  EXPECT_TRUE(notice.notice()->activeInHierarchy());

  for (float t = 0; t < SaveNotice::kShowSeconds + 0.5f; t += 0.1f) engine.frame(0.1f);
  EXPECT_EQ(notice.notice(), nullptr);
  EXPECT_EQ(prefs(engine).playerNote(), "");
  // Reported again (the same key is read every frame), it is not said again.
  prefs(engine).reportOutOfRange("CAR0Upgrade", "2147483647", "12");
  engine.frame(1.0f / 60);
  EXPECT_EQ(notice.notice(), nullptr);
}

}  // namespace
}  // namespace mh
