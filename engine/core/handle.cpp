/*
 * Hands out slot indices and takes them back, keeping a generation per index so that a handle
 * matches only the use it was made for.
 */
#include "engine/core/handle.h"

#include <cstdlib>

namespace mh {

// Constant-initialized, so static objects in other files may take slots before main.
constinit Slots::Table Slots::table_{};

namespace {

uint32_t* grow(uint32_t* data, uint32_t& cap) {
  uint32_t next = cap ? cap * 2 : 1024;
  auto* p = static_cast<uint32_t*>(std::realloc(data, sizeof(uint32_t) * next));
  MH_ASSERT(p, "out of memory for object slots");
  cap = next;
  return p;
}

}  // namespace

SlotId Slots::acquire() {
  Table& t = table_;
  if (t.freeCount > 0) {
    uint32_t index = t.free[--t.freeCount];
    // release() has already advanced this generation, so handles to the previous holder stay
    // absent.
    return {index, t.gens[index]};
  }
  if (t.size == t.cap) t.gens = grow(t.gens, t.cap);
  t.gens[t.size] = 1;
  return {t.size++, 1};
}

void Slots::release(SlotId id) {
  Table& t = table_;
  if (id.gen == 0) return;
  MH_ASSERT(t.gens[id.index] == id.gen, "an object slot released twice");
  uint32_t next = id.gen + 1;
  t.gens[id.index] = next == 0 ? 1 : next;  // 0 means "no slot"
  if (t.freeCount == t.freeCap) t.free = grow(t.free, t.freeCap);
  t.free[t.freeCount++] = id.index;
}

}  // namespace mh
