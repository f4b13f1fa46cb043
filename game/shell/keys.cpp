/*
 * Builds the texts of per-truck keys and answers which type a given key text holds. The catalogue
 * is two tables made from the key constants, so types follow the declarations: whole texts for
 * global keys, prefix and suffix for numbered families. typeOf searches the global texts first,
 * then takes the index out of each family's pattern. A key declared in the header but not listed
 * here gets no type.
 */
#include "game/shell/keys.h"

#include <type_traits>
#include <vector>

namespace game {

std::string carKey(std::string_view prefix, int index, std::string_view suffix) {
  std::string key(prefix);
  key += std::to_string(index);
  key += suffix;
  return key;
}

namespace keys {
namespace {

// Whatever is neither int nor float counts as String, so a key of another value type needs its own
// branch.
template <class T>
constexpr mh::PrefType typeFor() {
  if constexpr (std::is_same_v<T, int>)
    return mh::PrefType::Int;
  else if constexpr (std::is_same_v<T, float>)
    return mh::PrefType::Float;
  else
    return mh::PrefType::String;
}

struct GlobalEntry {
  // A view into the Key's own string, which must outlive the table.
  std::string_view text;
  mh::PrefType type;
};

template <class T>
GlobalEntry entry(const Key<T>& k) {
  return {k.text, typeFor<T>()};
}

struct CarEntry {
  std::string_view prefix;
  std::string_view suffix;
  mh::PrefType type;
};

template <class T>
constexpr CarEntry entry(const CarKey<T>& k) {
  return {k.prefix, k.suffix, typeFor<T>()};
}

const CarEntry kCarKeys[] = {
    entry(Car),
    entry(CarTuning),
    entry(CarChainedTyre),
    entry(CarWinch),
    entry(Watchavideo),
    entry(WatchaTyrevideo),
    entry(WatchaWinchvideo),
    entry(CARUpgrade),
    entry(CARAcceleration),
    entry(CARdamage),
    entry(CARfuel),
    entry(CARspeed),
    entry(bestSteps),
    entry(bestRun),
    entry(tuneRideHeight),
    entry(tuneStiffness),
    entry(tuneTyrePressure),
    entry(tuneGearing),
    entry(tunePaint),
};

const std::vector<GlobalEntry>& globalKeys() {
  // Built at the first check, long after the key texts above exist.
  static const std::vector<GlobalEntry> all = {
      entry(currentcarid),
      entry(TotalCoinsGame),
      entry(CurLev),
      entry(HighLev),
      entry(FromGame),
      entry(Tuning),
      entry(FreeRoam),
      entry(FirstTime),
      entry(First),
      entry(firststatics),
      entry(Soundvolume),
      entry(playcount),
      entry(ChainedCarSelected),
      entry(CarwinchSelected),
      entry(selectcarno),
      entry(CarName),
      entry(SceneLoadCount),
      entry(RatePopup),
      entry(SharkLevelPopup),
      entry(cablePreview),
      entry(gamepad),
      entry(touchLayout),
      entry(touchMirror),
      entry(rewind),
      entry(ghost),
      entry(quality),
      entry(qualityAuto),
      entry(lastOwnedCar),
      entry(adsPersonalised),
      entry(remindersOn),
  };
  return all;
}

// The car index as carKey writes it: decimal digits, no sign, no leading zeros.
bool isCarIndex(std::string_view digits) {
  // "0" and "12" pass; "", "07" and "-1" do not. The number's size is not limited.
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::optional<mh::PrefType> typeOf(std::string_view text) {
  for (const GlobalEntry& g : globalKeys())
    if (g.text == text) return g.type;
  for (const CarEntry& c : kCarKeys) {
    // The text must be longer than both ends together, which leaves at least one character for the
    // index and keeps the subtraction below from wrapping.
    if (text.size() <= c.prefix.size() + c.suffix.size() || !text.starts_with(c.prefix) || !text.ends_with(c.suffix))
      continue;
    // "CAR12Upgrade" has 12 characters; less 3 and 7, the 2 left are "12".
    std::string_view index = text.substr(c.prefix.size(), text.size() - c.prefix.size() - c.suffix.size());
    // "CarTuning3" also starts with "Car", but "Tuning3" is no index, so the search goes on to the
    // CarTuning family.
    if (isCarIndex(index)) return c.type;
  }
  return std::nullopt;
}

}  // namespace keys
}  // namespace game
