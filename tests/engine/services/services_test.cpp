// The phone's services: which addresses the opener gets, the configuration file, and the
// reminders kept in the save.
#include "engine/services/services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs_system.h"

namespace mh {
namespace {

// A folder of its own for one test, made on construction and removed with all its content on
// destruction. Stores and streams on files in it should be closed first, so declare it before
// them.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X's in place, so the template has to be a writable string and not a
    // literal.
    std::string tmpl = (std::filesystem::temp_directory_path() / "mh-services-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // With an error code remove_all reports failure instead of throwing, which would end the
    // program from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream(file(name)) << text;
  }

 private:
  std::string path_;
};

TEST(StoreLinks, OnlyHttpsAddressesWithAHostAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  } cases[] = {
      {"https://store.example/app/mudhaul", true},
      {"https://store.example", true},
      {"https://store.example/?id=1#top", true},
      {"http://store.example/app", false},
      {"HTTPS://store.example/app", false},
      {"https://", false},
      {"https:///path", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"https://store.example/a b", false},
      {"https://store.example/\n--help", false},
      {"--version", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.openable) << c.url;
}

// Replaces the opener with one that only records, so no test starts a browser. The members depend
// on their order: the engine has to exist before the service is added to it.
struct LinkFixture : ::testing::Test {
  Engine engine;
  // The folder does not exist, so the service runs on its default configuration; the engine's log
  // then already holds an error when a test begins.
  Services& s = engine.addSystem<Services>(engine, std::string("/nonexistent"));
  std::vector<std::string> opened;
  void SetUp() override {
    s.setUrlOpener([this](const std::string& url, std::string&) {
      opened.push_back(url);
      // True tells the service that the address was opened; the second argument is for a failure's
      // reason and is not needed here.
      return true;
    });
  }
};

TEST_F(LinkFixture, AnHttpsAddressGoesToTheOpenerAsIs) {
  EXPECT_TRUE(s.openUrl("https://store.example/app?id=7&x=1"));
  ASSERT_EQ(opened.size(), 1u);
  // The query with its "&" must arrive unchanged, neither escaped nor cut.
  EXPECT_EQ(opened[0], "https://store.example/app?id=7&x=1");
  EXPECT_TRUE(engine.log().contains("opening https://store.example/app?id=7&x=1"));
}

TEST_F(LinkFixture, OtherAddressesAreRefusedWithALogLine) {
  for (const char* url : {"http://store.example", "file:///tmp/x", ""}) {
    EXPECT_FALSE(s.openUrl(url));
    EXPECT_TRUE(
        engine.log().contains("link refused (only https:// addresses are opened): \"" + std::string(url) + "\""))
        << url;
  }
  // The log lines alone would not prove that nothing was opened; the empty list shows that the
  // opener was not even called.
  EXPECT_TRUE(opened.empty());
}

TEST_F(LinkFixture, AFailingOpenerIsLoggedNotThrown) {
  // Takes the place of the recording opener from SetUp. A failure is told by returning false and
  // filling `err`, whose text ends up in the log line.
  s.setUrlOpener([](const std::string&, std::string& err) {
    err = "cannot start xdg-open: No such file or directory";
    return false;
  });
  EXPECT_FALSE(s.openUrl("https://store.example"));
  EXPECT_TRUE(engine.log().contains("link not opened: cannot start xdg-open: No such file or directory"));
}

// Nothing is called between adding the service and reading its configuration, so the file is read
// while the service is constructed.
TEST(GameConfig, MissingFileLeavesDefaultsAndLogsAnError) {
  Engine engine;
  Services& s = engine.addSystem<Services>(engine, std::string("/nonexistent"));
  EXPECT_EQ(s.config().displayName, "Mudhaul");
  EXPECT_TRUE(s.config().appStorePage.empty());
  ASSERT_FALSE(engine.log().lines().empty());
  EXPECT_EQ(engine.log().lines().back().level, LogLevel::Error);
}

// Defaults hold for single keys too: "store" is given but without a developer page, so that one
// stays empty while the app page is set.
TEST(GameConfig, ReadsWhatIsGivenAndKeepsDefaultsForTheRest) {
  GameConfig c;
  std::string err;
  ASSERT_TRUE(parseGameConfig(R"({"displayName": "Mud Test", "store": {"appPage": "https://a.example/x"},
                                  "firstAdNetwork": {"interstitialIds": ["a", "b"]},
                                  "secondAdNetwork": {"gameId": "42", "testMode": true}})",
                              c, err))
      << err;
  EXPECT_EQ(c.displayName, "Mud Test");
  EXPECT_EQ(c.appStorePage, "https://a.example/x");
  EXPECT_EQ(c.developerStorePage, "");
  EXPECT_EQ(c.notificationLargeIcon, "app_icon");
  EXPECT_EQ(c.firstAdNetwork.interstitialIds, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(c.secondAdNetwork.gameId, "42");
  EXPECT_TRUE(c.secondAdNetwork.testMode);
}

TEST(GameConfig, BadFilesAreErrorsAndChangeNothing) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"not json", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {R"({"displayName": 5})", "displayName: wrong type"},
      {R"({"store": "https://a.example"})", "store must be an object"},
      {R"({"store": {"developerPage": ["x"]}})", "store.developerPage: wrong type"},
      {R"({"secondAdNetwork": {"testMode": "yes"}})", "secondAdNetwork.testMode: wrong type"},
  };
  for (const auto& c : cases) {
    GameConfig cfg;
    // A value that is neither the default nor in any case, so both a reset and a partial change
    // would show.
    cfg.displayName = "unchanged";
    std::string err;
    EXPECT_FALSE(parseGameConfig(c.text, cfg, err)) << c.text;
    // Compares the whole message, so the key path, such as "store.developerPage", is part of what
    // callers can count on.
    EXPECT_EQ(err, c.error) << c.text;
    EXPECT_EQ(cfg.displayName, "unchanged") << c.text;
  }
}

// Reads the real configuration among the assets, so an edit there that breaks a store link or
// drops an interstitial id fails here. The two pages must also differ, which catches one address
// pasted twice.
TEST(GameConfig, TheShippedFileNamesTwoOpenableStorePages) {
  GameConfig c;
  std::string err;
  ASSERT_TRUE(loadGameConfig(std::string(MH_ASSET_DIR) + "/config/game.json", c, err)) << err;
  EXPECT_FALSE(c.displayName.empty());
  EXPECT_TRUE(isOpenableUrl(c.appStorePage)) << c.appStorePage;
  EXPECT_TRUE(isOpenableUrl(c.developerStorePage)) << c.developerStorePage;
  EXPECT_NE(c.appStorePage, c.developerStorePage);
  EXPECT_EQ(c.firstAdNetwork.interstitialIds.size(), 5u);
}

// `due` is in seconds on the same clock as the `now` passed to the book. The fields not set here
// keep their defaults, and the title and message come back in the listing tests.
Reminder reminder(int id, std::int64_t due) {
  Reminder r;
  r.id = id;
  r.due = due;
  r.title = "Mudhaul";
  r.message = "New Cars are waiting for you!";
  return r;
}

// Added in the order 1, 2, 3 with due times 87400, 11800 and 1500, so the soonest-first order is
// the reverse of the order they were added in.
TEST(Reminders, PendingAreTheOnesNotYetDueSoonestFirst) {
  PrefStore store;
  ReminderBook book(store);
  book.schedule(reminder(1, 1000 + 86400), 1000);
  book.schedule(reminder(2, 1000 + 10800), 1000);
  book.schedule(reminder(3, 1500), 1000);
  auto p = book.pending(1000);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].id, 3);
  EXPECT_EQ(p[1].id, 2);
  EXPECT_EQ(p[2].id, 1);
  // At its due time a reminder has been shown: no longer pending.
  EXPECT_EQ(book.pending(1500).size(), 2u);
  // A new schedule drops those already shown from the save.
  book.schedule(reminder(4, 99999), 1500);
  // Reminder 3 was due at 1500 and the new one is scheduled at 1500, so it is dropped; 1, 2 and 4
  // remain.
  EXPECT_EQ(book.all().size(), 3u);
  book.cancelAll();
  // Asked with time 0, before every due time used above, so an empty answer means the list is gone
  // and not merely past due.
  EXPECT_TRUE(book.pending(0).empty());
}

TEST(Reminders, EveryFieldSurvivesTheSave) {
  TempDir dir;
  // The id is one below the largest int, so a save that narrowed it would show.
  Reminder r = reminder(2147483646, 123456789);
  r.ticker = "Ticker";
  r.sound = true;
  r.vibrate = false;
  r.lights = true;
  r.smallIcon = "message";
  // 0.5 is exact as a float, so the comparison at the end needs no tolerance after the trip
  // through the save.
  r.smallIconColor = Color(0, 0.5f, 0, 1);
  r.largeIcon = "app_icon";
  {
    // The inner block ends this store's life before the file is opened again, so what is read
    // below comes from disk. The book is only a temporary: the list lives in the store.
    PrefStore store(dir.file("prefs.db"));
    ReminderBook(store).schedule(r, 0);
    store.commit();
  }
  PrefStore again(dir.file("prefs.db"));
  auto all = ReminderBook(again).all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], r);
}

TEST(Reminders, ADamagedListReadsAsEmptyOrKeepsItsGoodEntries) {
  PrefStore store;
  store.setString(ReminderBook::kKey, "{not json");
  EXPECT_TRUE(ReminderBook(store).all().empty());
  // Numbers past what the fields hold are damage too, not something to convert.
  store.setString(ReminderBook::kKey, R"([{"id": 1, "due": 50}, {"due": 60}, {"id": 3, "due": "soon"},
      {"id": 1e300, "due": 5}, {"id": 5000000000, "due": 5}, {"id": 6, "due": 18446744073709551615},
      {"id": 7, "due": 70, "smallIconColor": [0, 1e300, 0, 1]}])");
  auto all = ReminderBook(store).all();
  // Of the seven entries only 1 and 7 have a usable id and due time. The others lack an id, have
  // text for a time, or hold a number too large: 5000000000 for the int id, 18446744073709551615
  // for the signed 64-bit time.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].id, 1);
  EXPECT_EQ(all[1].id, 7);
  // A bad colour costs only the colour, while a bad id or due time costs the whole entry.
  EXPECT_EQ(all[1].smallIconColor, Reminder().smallIconColor) << "an impossible colour keeps the default";
  // Scheduling on top of a damaged list starts a good one.
  store.setString(ReminderBook::kKey, "{not json");
  ReminderBook(store).schedule(reminder(9, 100), 0);
  EXPECT_EQ(ReminderBook(store).all().size(), 1u);
}

// 10800 seconds are three hours, which carries 22:13:20 past midnight to 01:13:20 the next day.
// 86400 are exactly one day, where the wait gains a "1d" in front of the hours.
TEST(Reminders, TheListingShowsDueTimesAndHowFarAhead) {
  const std::int64_t now = 1700000000;  // 2023-11-14 22:13:20 UTC
  std::string text = describePending({reminder(7, now + 10800), reminder(8, now + 86400)}, now);
  EXPECT_EQ(text,
            "2 reminders pending:\n"
            "  2023-11-15 01:13:20 UTC  in 03:00:00  #7  Mudhaul: New Cars are waiting for you!\n"
            "  2023-11-15 22:13:20 UTC  in 1d 00:00:00  #8  Mudhaul: New Cars are waiting for you!\n");
  EXPECT_EQ(describePending({}, now), "no reminders pending\n");
}

TEST(Reminders, TheCommandReadsTheSaveFile) {
  TempDir dir;
  {
    PrefStore store(dir.file("prefs.db"));
    // No commit() is called here, so the reminder has to reach the file by the time the store
    // leaves this block.
    ReminderBook(store).schedule(reminder(5, 200), 100);
  }
  std::FILE* out = std::tmpfile();
  ASSERT_EQ(printPendingReminders(dir.file("prefs.db"), out, 100), 0);
  std::rewind(out);
  // Zero-filled, with one byte held back from the read, so the text stays terminated when it is
  // printed on a failure.
  char buf[512] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, out);
  std::fclose(out);
  EXPECT_NE(std::string(buf, n).find("1 reminder pending:\n"), std::string::npos) << buf;
  // Due at 200 and asked at 100 leaves 100 seconds, which is 1 minute 40.
  EXPECT_NE(std::string(buf, n).find("in 00:01:40  #5"), std::string::npos) << buf;
  // No save yet: nothing pending, and no file is made by looking.
  out = std::tmpfile();
  EXPECT_EQ(printPendingReminders(dir.file("none.db"), out, 100), 0);
  std::fclose(out);
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.db")));
}

// Rewinds first, as the stream stands at the end of what was written, and closes it at the end, so
// each stream can be read this way once.
std::string readAll(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buf[512];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// Opening a damaged save to list its reminders repairs it like a launch would, and says so.
TEST(Reminders, TheCommandSaysWhatHappenedToADamagedSave) {
  TempDir dir;
  {
    std::FILE* f = std::fopen(dir.file("prefs.db").c_str(), "wb");
    std::fputs("this is not a save", f);
    std::fclose(f);
  }
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // Returns 0 even though the save was damaged: the repair counts as success, and what happened is
  // told on the error stream so that the listing stays clean for its reader.
  EXPECT_EQ(printPendingReminders(dir.file("prefs.db"), out, 100, err), 0);
  EXPECT_EQ(readAll(out), "no reminders pending\n");
  const std::string said = readAll(err);
  EXPECT_NE(said.find("mudhaul: prefs: " + dir.file("prefs.db") + " is damaged"), std::string::npos) << said;
  // Only the start of the new name is checked; what follows the dash is left open.
  EXPECT_NE(said.find("moved it to " + dir.file("prefs.db") + ".damaged-"), std::string::npos) << said;
}

TEST(Reminders, TheServiceStampsDueTimesFromItsClock) {
  Engine engine;
  // The service keeps its reminders in the Prefs system, so this test adds one; the link tests
  // above do without.
  engine.addSystem<Prefs>(engine);
  Services& s = engine.addSystem<Services>(engine, std::string("/nonexistent"));
  s.setClock([] { return std::int64_t{5000}; });
  // The reminder's own due time of 0 is replaced by the clock's 5000 plus the delay of 10800,
  // giving 15800. The fixed clock makes that exact.
  s.scheduleReminder(reminder(1, 0), 10800);
  auto p = s.pendingReminders();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].due, 5000 + 10800);
  // The list is in the prefs straight after scheduling, without a frame having run.
  EXPECT_FALSE(prefs(engine).getString(ReminderBook::kKey).empty());
  s.cancelAllReminders();
  EXPECT_TRUE(s.pendingReminders().empty());
}

}  // namespace
}  // namespace mh
