// Arithmetic on stored counts (coins, launches). The store holds 32-bit integers; a sum that
// does not fit stops at the nearest end instead of wrapping, which would turn a large count
// into a negative one.
#pragma once

#include <limits>

namespace game {

inline int addCapped(int value, int delta) {
  int sum = 0;
  if (!__builtin_add_overflow(value, delta, &sum)) return sum;
  return delta > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace game
