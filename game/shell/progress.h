// The player's progress: the preference store seen through the game's key catalogue
// (game/shell/keys.h), and arithmetic on stored counts.
#pragma once

#include <limits>
#include <string>

#include "engine/prefs/prefs_system.h"
#include "game/shell/keys.h"

namespace game {

// Reads and writes go straight to the store, so a value written by one component is seen by
// every other one in the same frame; nothing is cached here.
class Progress {
 public:
  explicit Progress(mh::Engine& engine) : store_(mh::prefs(engine)) {}
  explicit Progress(mh::PrefStore& store) : store_(store) {}

  // Held to the key's range (keys.h): the store reports a value past it once, and the
  // player is told.
  int get(const Key<int>& k) const { return held(k, store_.getInt(k.text, k.absent)); }
  float get(const Key<float>& k) const { return held(k, store_.getFloat(k.text, k.absent)); }
  std::string get(const Key<std::string>& k) const { return store_.getString(k.text, k.absent); }

  void set(const Key<int>& k, int v) { store_.setInt(k.text, v); }
  void set(const Key<float>& k, float v) { store_.setFloat(k.text, v); }
  void set(const Key<std::string>& k, const std::string& v) { store_.setString(k.text, v); }

  template <class T>
  bool has(const Key<T>& k) const {
    return store_.hasKey(k.text);
  }

 private:
  mh::PrefStore& store_;

  template <class T>
  T held(const Key<T>& k, T v) const {
    // A float that is no number is left to its reader, which knows what a sane one is.
    T read = v;
    if (v < k.lo)
      read = static_cast<T>(k.lo);
    else if (v > k.hi)
      read = static_cast<T>(k.hi);
    else
      return v;
    store_.reportOutOfRange(k.text, std::to_string(v), std::to_string(read));
    return read;
  }
};

// The store holds 32-bit integers; a sum that does not fit stops at the nearest end instead of
// wrapping, which would turn a large count (coins, launches) into a negative one.
inline int addCapped(int value, int delta) {
  int sum = 0;
  if (!__builtin_add_overflow(value, delta, &sum)) return sum;
  return delta > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace game
