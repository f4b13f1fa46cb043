// Every key the game keeps in the preference store: its text, the type it holds and what a read
// gives while the key holds nothing. Components read and write the store only through these
// (with Progress, game/shell/progress.h), so each text is written once, and a read cannot ask
// for an integer where a float is kept. The texts are what players' saves hold: changing one
// loses that part of everybody's progress.
//
// Flags are integers, 1 for yes and 0 for no. First-launch values are written by their owners,
// each guarded by its own flag ("First", "FirstTime", "firststatics"), not here.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace game {

// A per-truck key's text: the prefix, the car index in decimal with no leading zeros, then the
// suffix ("Car" and 12 give "Car12"; "CAR", 12 and "Upgrade" give "CAR12Upgrade"). Car indices
// are never negative.
std::string carKey(std::string_view prefix, int index, std::string_view suffix = {});

inline constexpr double kNoBound = std::numeric_limits<double>::infinity();

template <class T>
struct Key {
  std::string text;
  T absent{};  // what a read gives while the key holds no value
  // What its readers may see (Progress holds every read to it): a stored value past an end
  // (a damaged or hand-edited save) reads as that end. Flags have none: their readers tell a
  // 2 from a 1 as the game always has (some test for 1, others for not 0), and components
  // that check a value themselves (the shown truck, the tuning, the volume's NaN) keep
  // doing so. Texts have no range.
  double lo = -kNoBound;
  double hi = kNoBound;
};

// A family of per-truck keys; keys::Car(3) is the key "Car3".
template <class T>
struct CarKey {
  std::string_view prefix;
  std::string_view suffix;
  T absent{};
  double lo = -kNoBound;
  double hi = kNoBound;
  Key<T> operator()(int car) const { return {carKey(prefix, car, suffix), absent, lo, hi}; }
};

namespace keys {

// ---- global keys ----
inline const Key<int> currentcarid{"currentcarid"};                      // car index of the truck on show and driven
inline const Key<int> TotalCoinsGame{"TotalCoinsGame", 0, 0, kNoBound};  // the player's coins, never below 0
inline const Key<int> CurLev{"CurLev", 0, 0, kNoBound};                  // level being played, zero-based
inline const Key<int> HighLev{"HighLev", 0, 0, 100};                     // highest open level, 0 to 100
inline const Key<int> FromGame{"FromGame"};  // flag: the menu is entered on the way back into a level
inline const Key<int> Tuning{"Tuning"};      // flag: training opened (or just left) in tuning mode
// flag: training opens on the free-roam ground (the garage's free roam sets it, TRAINING clears it)
inline const Key<int> FreeRoam{"FreeRoam"};
inline const Key<int> FirstTime{"FirstTime"};                    // flag: the video counters hold their first values
inline const Key<int> First{"First"};                            // flag: the volume default is stored
inline const Key<int> firststatics{"firststatics"};              // flag: the statistics defaults are stored
inline const Key<float> Soundvolume{"Soundvolume", 0, 0, 1};     // master volume, 0.0 to 1.0
inline const Key<int> playcount{"playcount", 0, 0, 2};           // garage visits in the rotation, 0 to 2
inline const Key<int> ChainedCarSelected{"ChainedCarSelected"};  // flag: chained tyres equipped (all trucks)
inline const Key<int> CarwinchSelected{"CarwinchSelected"};      // flag: winch equipped (all trucks)
inline const Key<int> selectcarno{"selectcarno"};  // car index last chosen for a video in the training list
inline const Key<std::string> CarName{"CarName"};  // name of the truck last chosen in the training list
inline const Key<int> SceneLoadCount{"SceneLoadCount", 0, 0, kNoBound};  // launches so far
inline const Key<int> RatePopup{"RatePopup"};                            // written 0 at every launch
inline const Key<int> SharkLevelPopup{"SharkLevelPopup"};                // written 0 at every launch

// ---- keys of the features added on top of the game's own; the "mudhaul." prefix keeps them
// apart from every text above, so no save that predates them can hold one by chance ----
// flag: draw where the winch cable would run while a finger is held (CablePreview); never
// written reads as on, 0 is off and any other value on. Set by the settings screen's switch.
inline const Key<int> cablePreview{"mudhaul.cablePreview", 1};
// flag: game controllers drive the truck; never written reads as on, 0 is off (the settings
// screen's switch; the window asks it through the input system's pad switch).
inline const Key<int> gamepad{"mudhaul.gamepad", 1};
// the player's own placing of the driving controls (TouchLayout: the form is described there);
// never written or "" is the scenes' own layout. Set by the settings screen's layout editor.
inline const Key<std::string> touchLayout{"mudhaul.touchLayout", ""};
// flag: the touch layout mirrored for left-handed play; never written is off.
inline const Key<int> touchMirror{"mudhaul.touchMirror", 0};
// flag: keyframes are kept while driving and the HUD and the level-failed panel offer to
// rewind the last seconds (Rewind); never written reads as on, 0 is off.
inline const Key<int> rewind{"mudhaul.rewind", 1};
// flag: a level with a stored best run shows that run as a see-through ghost truck beside the
// player's (Ghost); never written reads as on, 0 is off.
inline const Key<int> ghost{"mudhaul.ghost", 1};
// how much the renderer draws: 0 LOW, 1 MEDIUM, 2 HIGH, 3 AUTO (mh::QualityLevel; the settings
// screen's QUALITY button). Never written: AUTO on the phone and web builds, HIGH on the desktop.
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__) || defined(MH_PHONE)
inline const Key<int> quality{"mudhaul.quality", 3, 0, 3};
#else
inline const Key<int> quality{"mudhaul.quality", 2, 0, 3};
#endif
// the level AUTO last settled on (0 LOW, 1 MEDIUM, 2 HIGH), where the next scene's AUTO starts.
inline const Key<int> qualityAuto{"mudhaul.qualityAuto", 2, 0, 2};
// car index of the truck the player last had as the current truck and owned (the garage writes it
// while it shows an owned truck, a level while it drives one). A level asked to drive a truck the
// player does not own (the garage's rotation makes a locked truck current) drives this one.
inline const Key<int> lastOwnedCar{"mudhaul.lastOwnedCar", 0};
// the player's answer on personalised ads: 1 yes, 0 no. Never written, or any other value, is
// "not asked yet": the consent card asks, and no ad request leaves the game until it is
// answered (ConsentCard). Changed by the settings screen's PRIVACY page.
inline const Key<int> adsPersonalised{"mudhaul.adsPersonalised", -1};
// flag: the game schedules its "come back" reminders; never written reads as on, 0 is off (and
// turning it off cancels what was scheduled). The PRIVACY page's switch.
inline const Key<int> remindersOn{"mudhaul.remindersOn", 1};

// ---- per-truck keys ("Car" and "CAR" are distinct prefixes) ----
inline constexpr CarKey<int> Car{"Car", ""};                              // flag: truck owned
inline constexpr CarKey<int> CarTuning{"CarTuning", ""};                  // flag: tuning unlocked
inline constexpr CarKey<int> CarChainedTyre{"CarChainedTyre", ""};        // flag: chained tyres owned (they grip)
inline constexpr CarKey<int> CarWinch{"CarWinch", ""};                    // flag: winch owned
inline constexpr CarKey<int> Watchavideo{"Watchavideo", "", 0, 0, 1000};  // videos still needed for the truck
inline constexpr CarKey<int> WatchaTyrevideo{"WatchaTyrevideo", "", 0, 0, 1000};    // ... for its chained tyres
inline constexpr CarKey<int> WatchaWinchvideo{"WatchaWinchvideo", "", 0, 0, 1000};  // ... for its winch
inline constexpr CarKey<int> CARUpgrade{"CAR", "Upgrade", 0, 0, 12};  // upgrades done, 0 to 12 (shown only)
inline constexpr CarKey<float> CARAcceleration{"CAR", "Acceleration", 0, 0, 1.1};  // statistics bars, 1.0 is full
inline constexpr CarKey<float> CARdamage{"CAR", "damage", 0, 0, 1.1};
inline constexpr CarKey<float> CARfuel{"CAR", "fuel", 0, 0, 1.1};
inline constexpr CarKey<float> CARspeed{"CAR", "speed", 0, 0, 1.1};
// The player's own tuning of truck k (TruckTuning, game/garage/TruckTuning.h): each slider's
// position from -1 to 1, 0 (also what a never-written key reads) being the truck as it comes;
// the paint is an entry of TruckTuning's paint list, 0 the truck's own colours. Texts like
// "mudhaul.truck3.rideHeight": the prefix keeps them apart from the game's own keys.
inline constexpr CarKey<float> tuneRideHeight{"mudhaul.truck", ".rideHeight"};      // lower .. higher
inline constexpr CarKey<float> tuneStiffness{"mudhaul.truck", ".stiffness"};        // softer .. firmer
inline constexpr CarKey<float> tuneTyrePressure{"mudhaul.truck", ".tyrePressure"};  // low (grip) .. high
inline constexpr CarKey<float> tuneGearing{"mudhaul.truck", ".gearing"};            // pull .. top speed
inline constexpr CarKey<int> tunePaint{"mudhaul.truck", ".paint"};
// ---- per-level keys of our own (the level number in place of the car index) ----
// The best finished run of level N: its physics steps from the start line to the finish
// (60 to a second), and the truck's inputs for every one of those steps (BestRun: the form is
// described there). Written together when a run beats the stored one.
inline constexpr CarKey<int> bestSteps{"mudhaul.bestSteps", "", 0, 0, kNoBound};
inline const CarKey<std::string> bestRun{"mudhaul.bestRun", ""};

// The four statistics in the order of the garage's bars.
inline constexpr CarKey<float> CARStatistics[4] = {CARAcceleration, CARdamage, CARfuel, CARspeed};

// The type a key of the catalogue holds, or nothing for a text that is no key of the game. The
// preference store of each engine the game runs in asks this of every read and write
// (PrefStore::setCatalogue, set by setUpShell).
std::optional<mh::PrefType> typeOf(std::string_view text);

}  // namespace keys
}  // namespace game
