/*
 * Draws from the engine's generator; an empty range returns its minimum without advancing it.
 */
#include "engine/core/random.h"

namespace mh {

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // This distribution includes both ends, so range(0, 3) draws 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(gen_);
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
  float v = d(gen_);
  return v > maxInclusive ? maxInclusive : v;
}

}  // namespace mh
