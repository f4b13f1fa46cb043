// References that know when their target is gone. A scene object or component holds a slot
// in one table for the whole process; the slot's generation moves on when the object is
// freed, so a handle (the pointer, the slot and the generation it was made with) that
// outlives its target reads as absent instead of pointing at freed memory. The table
// outlives every engine, so a handle kept anywhere (a static, a closure) is safe to test
// at any time.
//
// Handles are made and read on the main thread, as the scene is; other threads post to the
// engine's main queue and read handles there.
//
//   Handle<GameObject> panel;          // a scene field
//   if (panel) panel->setActive(true); // absent once the panel is destroyed
//   GameObject* raw = panel.get();     // null once gone
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/assert.h"

namespace mh {

struct SlotId {
  uint32_t index = 0;
  uint32_t gen = 0;  // 0: no slot
};

// The table of slot generations. Never freed (no destructor runs at exit), so handles held
// by statics may still be tested while the program ends.
class Slots {
 public:
  static SlotId acquire();
  static void release(SlotId id);
  static bool alive(SlotId id) { return id.gen != 0 && table_.gens[id.index] == id.gen; }
  static size_t capacity() { return table_.size; }

 private:
  struct Table {
    uint32_t* gens = nullptr;
    uint32_t size = 0;
    uint32_t cap = 0;
    uint32_t* free = nullptr;  // released indices, reused last-in first-out
    uint32_t freeCount = 0;
    uint32_t freeCap = 0;
  };
  static constinit Table table_;
};

class GameObject;
class Component;
// Defined beside the classes, so handles can be made where they are only declared.
SlotId slotOf(const GameObject* o);
SlotId slotOf(const Component* c);

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: a null handle reads as absent, as a null pointer
  Handle(T* p) {             // NOLINT: game code assigns pointers to handles freely
    if (p) {
      ptr_ = p;
      id_ = slotOf(p);
    }
  }
  template <class U>
  Handle(const Handle<U>& o) : ptr_(o.ptr_), id_(o.id_) {}  // to a base class

  // The target, or null when it was never set or has been freed since.
  T* get() const { return Slots::alive(id_) ? ptr_ : nullptr; }
  explicit operator bool() const { return Slots::alive(id_); }
  T* operator->() const {
    T* p = get();
    MH_ASSERT(p, "use of an absent reference: test it first (its target was never set or is gone)");
    return p;
  }
  T& operator*() const { return *operator->(); }
  // It was set to an object that has been freed since.
  bool gone() const { return id_.gen != 0 && !Slots::alive(id_); }
  void reset() { *this = Handle(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* p) { return a.get() == p; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  template <class U>
  friend class Handle;
  T* ptr_ = nullptr;
  SlotId id_;
};

}  // namespace mh
