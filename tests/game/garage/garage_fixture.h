// A small garage scene for tests: the menu object with Manager_Main and every object it
// needs, trucks T0..T(n-1), built as scene text so each case can bend one part of it.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/headless_driver.h"
#include "engine/prefs/prefs_system.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "game/game_options.h"
#include "game/garage/Manager_Main.h"

namespace game::test {

// A case changes the fields it cares about and passes the value to GarageTest::open(), or calls
// text() itself when it runs its own driver. The objects made here are direct children of the menu
// object, so their paths are /Menu/ plus the name.
struct GarageScene {
  int trucks = 4;
  // A list given here replaces the default as a whole, so its length need not match the number of
  // trucks.
  std::vector<int> prices;  // empty: 0, 500, 1000, ...
  int tips = 2;
  bool trucksShown = false;  // how the scene has the display objects before the garage starts
  bool priceChild = true;    // the buy button's first child with the price Text
  bool statistics = true;    // the StatiticsScript beside the garage
  // Marks "same as trucks". It lies far from the lengths that tests pass on purpose, since 0 and
  // -2 are real cases and must reach the script unchanged.
  static constexpr int kTruckCount = -1000;
  int statsLength = kTruckCount;  // its Carlength
  // Fields for Manager_Main, merged over the defaults at the end: a name already in use is
  // replaced and a new one is added.
  nlohmann::json extraFields = nlohmann::json::object();
  std::vector<nlohmann::json> extraObjects;
  std::vector<nlohmann::json> extraComponents;  // after Manager_Main on the menu object

  // Builds the JSON anew from the current fields and changes none of them, so one value can be
  // altered and loaded again.
  std::string text() const {
    using nlohmann::json;
    auto o = [](const std::string& name, bool active = true) {
      json j = {{"name", name}};
      if (!active) j["active"] = false;
      return j;
    };
    json kids = json::array();
    json trucksList = json::array();
    // Objects and paths are added in the same order, so index k in All_CarsUI is the object named
    // Tk. shownTrucks() relies on this when it reports indices.
    for (int k = 0; k < trucks; ++k) {
      kids.push_back(o("T" + std::to_string(k), trucksShown));
      trucksList.push_back("/Menu/T" + std::to_string(k));
    }
    json tipsList = json::array();
    for (int k = 0; k < tips; ++k) {
      kids.push_back(o("Tip" + std::to_string(k)));
      tipsList.push_back("/Menu/Tip" + std::to_string(k));
    }
    json buy = o("Buy");
    if (priceChild) buy["children"] = json::array({{{"name", "Price"}, {"components", {{{"type", "Text"}}}}}});
    kids.push_back(buy);
    for (const char* n :
         {"MenuPanel", "Play",         "PlayText",   "BuyText",    "BuyCenter",     "Black",        "WatchVideo",
          "WatchText", "Lock",         "Browse",     "Chosen",     "Vfx0",          "Vfx1",         "TyreOffer",
          "TyreEquip", "TyreEquipped", "WinchOffer", "WinchEquip", "WinchEquipped", "ActiveTuning", "InactiveTuning"})
      kids.push_back(o(n, std::string(n) != "MenuPanel" && std::string(n) != "Black"));
    // The bars are filled images, so the statistics show as fillAmount between 0 and 1.
    for (const char* bar : {"AccBar", "DamageBar", "FuelBar", "SpeedBar"})
      kids.push_back(
          {{"name", bar}, {"components", {{{"type", "Image"}, {"fields", {{"fillMethod", "horizontal"}}}}}}});
    // Black gets its fade here, before the extra objects are added. Its 0.9 s hold outlasts the
    // garage's 0.8 s switch, which the timing tests depend on.
    for (auto& k : kids)
      if (k["name"] == "Black")
        k["components"] = {{{"type", "ScreenFade"}, {"fields", {{"hold", 0.9}, {"fade", 0.3}}}}};
    for (const auto& e : extraObjects) kids.push_back(e);
    json price = json::array();
    // Truck k costs k * 500, so the default four cost 0, 500, 1000 and 1500. The tests that buy
    // trucks count on these sums.
    for (int k = 0; k < trucks; ++k) price.push_back(k * 500);
    if (!prices.empty()) price = prices;
    json fields = {{"protips", tipsList},
                   {"All_CarsUI", trucksList},
                   {"All_car_Prices", price},
                   {"menu", "/Menu/MenuPanel"},
                   {"Play_btn", "/Menu/Play"},
                   {"Buy_Btn", "/Menu/Buy"},
                   {"Play_btn_text", "/Menu/PlayText"},
                   {"Buy_Btn_text", "/Menu/BuyText"},
                   {"buy_Btn_center", "/Menu/BuyCenter"},
                   {"winchdisplayvfx", {"/Menu/Vfx0", "/Menu/Vfx1"}},
                   {"blckscreen", "/Menu/Black"},
                   {"watchavideo", "/Menu/WatchVideo"},
                   {"watchvideo_txt", "/Menu/WatchText"},
                   {"lock_image", "/Menu/Lock"},
                   {"CarSelectUI", "/Menu/Browse"},
                   {"CarSelectedUI", "/Menu/Chosen"},
                   {"watchavideotyre", "/Menu/TyreOffer"},
                   {"tyreequip", "/Menu/TyreEquip"},
                   {"tyreequipped", "/Menu/TyreEquipped"},
                   {"watchavideowinch", "/Menu/WinchOffer"},
                   {"winchequip", "/Menu/WinchEquip"},
                   {"winchequipped", "/Menu/WinchEquipped"},
                   {"ActiveTuning", "/Menu/ActiveTuning"},
                   {"Inactivetuning", "/Menu/InactiveTuning"}};
    // Runs after the defaults are in place, so the case's own value wins.
    for (auto it = extraFields.begin(); it != extraFields.end(); ++it) fields[it.key()] = it.value();
    json stats = {{"acceleration", "/Menu/AccBar"},
                  {"damage", "/Menu/DamageBar"},
                  {"fuel", "/Menu/FuelBar"},
                  {"speed", "/Menu/SpeedBar"},
                  {"Carlength", statsLength == kTruckCount ? trucks : statsLength}};
    json comps =
        json::array({{{"type", "Manager_Main"}, {"fields", fields}}, {{"type", "StatiticsScript"}, {"fields", stats}}});
    // Index 1 is StatiticsScript because the array above lists it second; a component put in front
    // of it would be removed in its place.
    if (!statistics) comps.erase(1);
    for (const auto& c : extraComponents) comps.push_back(c);
    json menu = {{"name", "Menu"}, {"tag", "Main"}, {"components", comps}, {"children", kids}};
    return json({{"objects", json::array({menu})}}).dump();
  }
};

// googletest builds a new fixture for each test, so the driver and its store start fresh every
// time. Within one test the store outlives repeated calls of open(), which lets a test write keys
// first and have the garage start from them.
struct GarageTest : ::testing::Test {
  mh::HeadlessDriver d{game::hooks()};
  mh::PrefStore& store() { return d.prefs(); }
  // Needs a loaded garage scene: mm is null once a scene without the controller has replaced it.
  Manager_Main& garage() { return *Manager_Main::mm; }
  // The path must exist, since the result of findPath is dereferenced unchecked. Use findPath
  // itself to test for a missing object.
  mh::GameObject& at(const std::string& path) { return *d.engine().findPath(path); }
  // An object counts as shown only if its parents are active as well.
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }

  // Loads the scene as "Main" and runs its first frame; fails the test when it does not load.
  void open(const GarageScene& s = {}) {
    std::string err;
    ASSERT_TRUE(d.loadText("Main", s.text(), &err)) << err;
    d.frames(1);
  }
  // The indices of the truck display objects shown.
  std::vector<int> shownTrucks() {
    std::vector<int> out;
    for (size_t k = 0; k < garage().All_CarsUI.size(); ++k)
      if (garage().All_CarsUI[k]->activeInHierarchy()) out.push_back(static_cast<int>(k));
    return out;
  }
};

}  // namespace game::test
