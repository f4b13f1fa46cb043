/*
 * Runs a settings page that tells the player where the save lives, writes a copy of it and erases
 * it. open() and onEnable() both end in show(), which reads the location from the preference
 * store. The outcome of an export or an erase goes through say(), to the status text and the log
 * alike. askErase() only raises the confirmation card; eraseSave() does the work without asking
 * again, and keepSave() backs out.
 */
#include "game/shell/PrivacySettings.h"

#include <cstdlib>
#include <filesystem>

#include "engine/prefs/prefs_system.h"
#include "engine/prefs/save_transfer.h"
#include "engine/services/ad_networks.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "game/shell/progress.h"

namespace game {

namespace {

void setText(const mh::Handle<mh::GameObject>& obj, const std::string& text) {
  if (!obj) return;
  if (mh::Text* t = obj->getComponentInChildren<mh::Text>(true)) t->text = text;
}

}  // namespace

void PrivacySettings::describe(mh::TypeBuilder<PrivacySettings>& t) {
  t.field("page", &PrivacySettings::page);
  t.field("location", &PrivacySettings::location);
  t.field("status", &PrivacySettings::status);
  t.field("confirm", &PrivacySettings::confirm);
  t.action("open", &PrivacySettings::open);
  t.action("close", &PrivacySettings::close);
  t.action("exportSave", &PrivacySettings::exportSave);
  t.action("askErase", &PrivacySettings::askErase);
  t.action("keepSave", &PrivacySettings::keepSave);
  t.action("eraseSave", &PrivacySettings::eraseSave);
}

std::string PrivacySettings::exportPath(const std::string& savePath) {
  if (savePath.empty()) return {};
  // Swaps the file name and keeps the folder: "/a/b/save.dat" gives "/a/b/mudhaul-save.json".
  return (std::filesystem::path(savePath).parent_path() / kExportName).string();
}

std::string PrivacySettings::shownPath(const std::string& path, const std::string& home) {
  std::string h = home;
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  // The slash after the prefix must be there, or a home of "/home/me" would also shorten
  // "/home/me2/x". An empty home, or one that is just "/", leaves the path whole.
  if (h.size() > 1 && path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
    return "~" + path.substr(h.size());
  return path;
}

namespace {

std::string shown(const std::string& path) {
  const char* home = std::getenv("HOME");
  return PrivacySettings::shownPath(path, home ? home : "");
}

}  // namespace

void PrivacySettings::onEnable() { show(); }

void PrivacySettings::show() {
  const mh::PrefStore& store = mh::prefs(engine());
  std::string where = store.path().empty() ? "Your save is kept in memory only: nothing is written to disk."
                                           : "Your save: " + shown(store.path());
  if (!store.unsavedReason().empty()) where += "\n" + store.unsavedReason();
  setText(location, where);
}

void PrivacySettings::say(const std::string& text) {
  setText(status, text);
  engine().log().info("privacy: " + text);
}

void PrivacySettings::open() {
  if (confirm) confirm->setActive(false);
  // Empties the outcome of an earlier visit, which would otherwise still stand there when the page
  // opens again.
  setText(status, "");
  if (page) page->setActive(true);
  show();
}

void PrivacySettings::close() {
  if (confirm) confirm->setActive(false);
  if (page) page->setActive(false);
}

void PrivacySettings::exportSave() {
  const mh::PrefStore& store = mh::prefs(engine());
  const std::string file = exportPath(store.path());
  if (file.empty()) {
    say("This save is kept in memory only: there is no file to export.");
    return;
  }
  std::string err;
  const long n = mh::exportSave(store, file, err);
  // Only a negative count is a failure; zero is reported as an export of 0 values.
  if (n < 0)
    say("Could not export: " + err);
  else
    say("Exported " + std::to_string(n) + " values to " + shown(file));
}

void PrivacySettings::askErase() {
  if (confirm) confirm->setActive(true);
}

void PrivacySettings::keepSave() {
  if (confirm) confirm->setActive(false);
}

void PrivacySettings::eraseSave() {
  if (confirm) confirm->setActive(false);
  std::string keptAt, err;
  // A failed erase returns here, before a kept object is destroyed or the scene changes, so the
  // run goes on as it was.
  if (!mh::prefs(engine()).eraseAll(keptAt, err)) {
    say("Could not erase: " + err);
    return;
  }
  say(keptAt.empty() ? std::string("Save erased.") : "Save erased; the old one is kept in " + shown(keptAt));
  // Reminders live in the save: erased with it. The kept objects (the ad manager and its cards)
  // go with this scene, and the start-up scene brings them again, asking as on a first launch.
  for (const auto& root : engine().roots())
    if (root->keptAcrossScenes() && !root->destroyed()) engine().destroy(*root);
  engine().loadScene(kStartScene);
}

}  // namespace game
