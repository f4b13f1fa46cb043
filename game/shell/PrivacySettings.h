// The settings screen's PRIVACY page: what the player decides about their data. It lives on
// the PRIVACY button (present whenever the settings screen is) and runs the page:
// PERSONALISED ADS and REMINDERS (each a SettingSwitch on its button), where the save lives,
// EXPORT SAVE (the --export-save file, beside the save) and ERASE SAVE behind a confirmation
// card. An erase keeps the old values in a copy beside the save (PrefStore::eraseAll), then
// the game starts again from its start-up scene with an empty save, as on a first launch: the
// kept objects of the run go with the old scene, so the start-up scene brings fresh ones.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace game {

class PrivacySettings : public mh::Component {
 public:
  static constexpr const char* kStartScene = "Splash";
  static constexpr const char* kExportName = "mudhaul-save.json";

  mh::Handle<mh::GameObject> page;
  mh::Handle<mh::GameObject> location;  // Text: where the save lives
  mh::Handle<mh::GameObject> status;    // Text: what the last export or erase did
  mh::Handle<mh::GameObject> confirm;   // the erase's confirmation card

  static void describe(mh::TypeBuilder<PrivacySettings>& t);
  void onEnable() override;

  void open();
  void close();
  void exportSave();
  void askErase();
  void keepSave();
  void eraseSave();

  // Where EXPORT SAVE writes for a save at `savePath` (empty: a save in memory, nothing).
  static std::string exportPath(const std::string& savePath);
  // A path as the page shows it: the home folder `home` written "~".
  static std::string shownPath(const std::string& path, const std::string& home);

 private:
  void show();
  void say(const std::string& text);
};

}  // namespace game
