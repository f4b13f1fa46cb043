// Copies one component's described fields onto another of the same class.
#pragma once

#include <typeinfo>

#include "engine/core/engine.h"

namespace game {

class copycat {
 public:
  // Fills `comp` from `other` when both are of the same run-time class, field by field as the
  // class describes itself (its own fields, not a base class's); a field that cannot be set
  // is skipped. Returns `comp` as a T, or null when the classes differ.
  template <class T>
  static T* GetCopyOf(mh::Component* comp, const T* other) {
    if (!comp || !other || typeid(*comp) != typeid(*other)) return nullptr;
    for (const mh::FieldInfo& f : comp->typeInfo().fields) {
      if (!f.get || !f.set) continue;
      (void)f.set(*comp, f.get(*other));  // a failure of one field leaves the others
    }
    return dynamic_cast<T*>(comp);
  }
};

}  // namespace game
