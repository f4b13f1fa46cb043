/*
 * Answers questions about registered component classes: which fields, actions and statics a class
 * has, and which description belongs to a name or C++ type. Lookups return pointers into
 * descriptions the registry owns, or null when nothing matches. The published statics are gathered
 * afresh from those descriptions on each request, and both the reset for a new launch and
 * StaticSet work from that list.
 */
#include "engine/core/reflect.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace mh {

const char* fieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::String:
      return "string";
    case FieldKind::Vec3:
      return "vector";
    case FieldKind::Color:
      return "colour";
    case FieldKind::Object:
      return "object reference";
    case FieldKind::Component:
      return "component reference";
    case FieldKind::BoolList:
      return "list of bools";
    case FieldKind::IntList:
      return "list of ints";
    case FieldKind::FloatList:
      return "list of floats";
    case FieldKind::StringList:
      return "list of strings";
    case FieldKind::Vec3List:
      return "list of vectors";
    case FieldKind::ColorList:
      return "list of colours";
    case FieldKind::ObjectList:
      return "list of object references";
    case FieldKind::ComponentList:
      return "list of component references";
    case FieldKind::Calls:
      return "list of calls";
  }
  return "?";
}

// Relies on the enum's order: the list kinds run unbroken from BoolList, with Calls after them, so
// a single-value kind added past BoolList would count as a list.
bool isListKind(FieldKind k) { return k >= FieldKind::BoolList && k != FieldKind::Calls; }
bool isReferenceKind(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::Component || k == FieldKind::ObjectList ||
         k == FieldKind::ComponentList;
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const ActionInfo* TypeInfo::action(const std::string& n) const {
  for (const auto& a : actions)
    if (a.name == n) return &a;
  return nullptr;
}

// Two classes added under one name leave the later one here, as add() overwrites the entry; both
// stay reachable by type.
const TypeInfo* Registry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

// The pointers survive later registrations, since each TypeInfo sits in its own allocation and
// types_ moves only the owners.
std::vector<const StaticInfo*> Registry::statics() const {
  std::vector<const StaticInfo*> out;
  for (const auto& t : types_)
    for (const StaticInfo& s : t->statics) out.push_back(&s);
  return out;
}

void Registry::resetStatics() const {
  for (const StaticInfo* s : statics())
    if (!s->instance) s->reset();
}

// Copies each StaticInfo, so the set doesn't need the registry afterwards; statics registered
// later are not in it.
StaticSet::StaticSet(const Registry& registry) {
  for (const StaticInfo* s : registry.statics()) held_.emplace_back(*s, s->fresh());
}

// Its own inverse: with 5 live and 0 held, one call leaves 0 live and 5 held, and a second puts 5
// back.
void StaticSet::swap() {
  for (auto& [info, held] : held_) info.swap(held.get());
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (const auto& t : types_) out.push_back(t->name);
  return out;
}

std::unordered_map<std::type_index, std::string>& componentClassNames() {
  // Type metadata, the same for every engine: the name a class registered under.
  static std::unordered_map<std::type_index, std::string> names;
  return names;
}

// Null passes through, so a component handle whose target is gone is read into a FieldValue as a
// null object.
GameObject* objectOf(const Component* c) { return c ? &c->gameObject() : nullptr; }

}  // namespace mh
