// How a component class describes itself once: its fields (filled from scene files,
// copied by instantiate, read and written by scenarios) and its operations (called by
// buttons, by delayed calls and by scenarios, by name). One registry per engine maps class
// names to these descriptions and to factories; nothing else is dispatched by string.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace mh {

class Component;
class GameObject;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec3,
  Color,
  Object,
  Component,
  BoolList,
  IntList,
  FloatList,
  StringList,
  Vec3List,
  ColorList,
  ObjectList,
  ComponentList,
  Calls
};
const char* fieldKindName(FieldKind k);
bool isListKind(FieldKind k);
bool isReferenceKind(FieldKind k);

// One entry of a UI event: call `operation` of the `className` component on `target`,
// with one argument when argKind is not None (its text in `arg`).
struct PersistentCall {
  Handle<GameObject> target;  // absent once its object is gone (a button kept across scenes)
  std::string className;
  std::string operation;
  std::string argKind;  // "", "int", "float", "string", "bool"
  std::string arg;
  bool operator==(const PersistentCall&) const = default;
};
using CallList = std::vector<PersistentCall>;

// A field's value in a neutral form. Component references travel as the objects that carry
// them; the setter finds the component of the field's class on each object.
struct FieldValue {
  FieldKind kind = FieldKind::Int;
  bool b = false;
  long long i = 0;
  double f = 0;
  std::string s;
  mh::Vec3 v;
  mh::Color c;
  std::vector<double> nums;  // BoolList, IntList, FloatList
  std::vector<std::string> strs;
  std::vector<mh::Vec3> vecs;
  std::vector<mh::Color> colors;
  std::vector<GameObject*> objects;  // Object, Component (one element), ObjectList, ComponentList
  CallList calls;                    // Calls; their targets travel in `objects` too
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::string refClass;   // for component references: the class the object must carry
  bool required = false;  // references must be set in the scene unless marked optional
  std::function<FieldValue(const Component&)> get;
  // Returns an empty string on success, else what is wrong with the value.
  std::function<std::string(Component&, const FieldValue&)> set;
  FieldInfo& optional() {
    required = false;
    return *this;
  }
};

enum class ArgKind { None, Int, Float, String, Bool };

struct ActionInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const FieldValue*)> call;
};

// A static field a class publishes: one value for the whole program, shared by every
// component of the class. Two kinds: an instance a component publishes of itself (the scene's
// controller, found by the other components of its scene) clears itself when that component
// goes; a value handed from one component to another (a tag, a pressed flag) lives for the
// whole run and is put back to its start at a new launch (Registry::resetStatics). A second
// game in the same program (a ghost's) swaps both kinds with its own (StaticSet).
struct StaticInfo {
  std::string name;  // "Class.field"
  bool instance = false;
  // A copy of the start value, held apart from the live one.
  std::function<std::shared_ptr<void>()> fresh;
  // Exchanges the live value with a held copy.
  std::function<void(void* held)> swap;
  // True while the live value is the start value.
  std::function<bool()> atStart;
  std::function<void()> reset;
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<ActionInfo> actions;
  std::vector<StaticInfo> statics;
  const FieldInfo* field(const std::string& n) const;
  const ActionInfo* action(const std::string& n) const;
  // Returns a component of this class on the object, or null.
  std::function<Component*(GameObject&)> findOn;
  // Which of the every-step and every-frame hooks the class (or a base below Component)
  // overrides: the engine calls only those, so a class without an update costs no call.
  enum Hook : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllHooks = 7 };
  unsigned hooks = kAllHooks;
  // What it does each frame and step is for the eye or the ear only (a camera rig, a sound, an
  // animation): an engine nobody watches (a ghost's twin) may leave those hooks out.
  bool looksOnly = false;
};

// ---- field traits: how each member type maps to a FieldKind ----
template <class M, class = void>
struct FieldTraits;  // unsupported member type: a compile error names it

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static FieldValue get(const bool& m) {
    FieldValue v;
    v.kind = kind;
    v.b = m;
    return v;
  }
  static std::string set(bool& m, const FieldValue& v) {
    m = v.b;
    return {};
  }
};
template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static FieldValue get(const int& m) {
    FieldValue v;
    v.kind = kind;
    v.i = m;
    return v;
  }
  static std::string set(int& m, const FieldValue& v) {
    m = static_cast<int>(v.i);
    return {};
  }
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static FieldValue get(const float& m) {
    FieldValue v;
    v.kind = kind;
    v.f = m;
    return v;
  }
  static std::string set(float& m, const FieldValue& v) {
    m = static_cast<float>(v.f);
    return {};
  }
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static FieldValue get(const std::string& m) {
    FieldValue v;
    v.kind = kind;
    v.s = m;
    return v;
  }
  static std::string set(std::string& m, const FieldValue& v) {
    m = v.s;
    return {};
  }
};
template <>
struct FieldTraits<mh::Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
  static FieldValue get(const mh::Vec3& m) {
    FieldValue v;
    v.kind = kind;
    v.v = m;
    return v;
  }
  static std::string set(mh::Vec3& m, const FieldValue& v) {
    m = v.v;
    return {};
  }
};
template <>
struct FieldTraits<mh::Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static FieldValue get(const mh::Color& m) {
    FieldValue v;
    v.kind = kind;
    v.c = m;
    return v;
  }
  static std::string set(mh::Color& m, const FieldValue& v) {
    m = v.c;
    return {};
  }
};
template <>
struct FieldTraits<Handle<GameObject>> {
  static constexpr FieldKind kind = FieldKind::Object;
  static FieldValue get(const Handle<GameObject>& m) {
    FieldValue v;
    v.kind = kind;
    v.objects = {m.get()};
    return v;
  }
  static std::string set(Handle<GameObject>& m, const FieldValue& v) {
    m = v.objects.empty() ? nullptr : v.objects[0];
    return {};
  }
};

// Implemented in component.h, where Component and GameObject are complete.
template <class T>
T* findComponentOn(GameObject* obj);
GameObject* objectOf(const Component* c);
template <class T>
const std::string& componentClassName();

template <class T>
struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr FieldKind kind = FieldKind::Component;
  static FieldValue get(const Handle<T>& m) {
    FieldValue v;
    v.kind = kind;
    v.objects = {objectOf(m.get())};
    return v;
  }
  static std::string set(Handle<T>& m, const FieldValue& v) {
    GameObject* o = v.objects.empty() ? nullptr : v.objects[0];
    if (!o) {
      m = nullptr;
      return {};
    }
    m = findComponentOn<T>(o);
    if (!m) return "the object has no " + componentClassName<T>();
    return {};
  }
};

// A raw pointer in a scene field would dangle once its target is freed (a kept root outliving
// its scene): such fields are handles.
template <class>
inline constexpr bool kRawSceneReference = false;
template <class T>
struct FieldTraits<T*> {
  static_assert(kRawSceneReference<T>, "a field that points at an object or component is a mh::Handle<T>");
};
template <class T>
struct FieldTraits<std::vector<T*>> {
  static_assert(kRawSceneReference<T>, "a field listing objects or components is a std::vector<mh::Handle<T>>");
};

template <class E>
struct ListTraits;
template <>
struct ListTraits<bool> {
  static constexpr FieldKind kind = FieldKind::BoolList;
};
template <>
struct ListTraits<int> {
  static constexpr FieldKind kind = FieldKind::IntList;
};
template <>
struct ListTraits<float> {
  static constexpr FieldKind kind = FieldKind::FloatList;
};

template <class E>
struct FieldTraits<std::vector<E>, std::enable_if_t<std::is_arithmetic_v<E>>> {
  static constexpr FieldKind kind = ListTraits<E>::kind;
  static FieldValue get(const std::vector<E>& m) {
    FieldValue v;
    v.kind = kind;
    for (const auto& e : m) v.nums.push_back(static_cast<double>(e));
    return v;
  }
  static std::string set(std::vector<E>& m, const FieldValue& v) {
    m.clear();
    for (double d : v.nums) m.push_back(static_cast<E>(d));
    return {};
  }
};
template <>
struct FieldTraits<std::vector<std::string>> {
  static constexpr FieldKind kind = FieldKind::StringList;
  static FieldValue get(const std::vector<std::string>& m) {
    FieldValue v;
    v.kind = kind;
    v.strs = m;
    return v;
  }
  static std::string set(std::vector<std::string>& m, const FieldValue& v) {
    m = v.strs;
    return {};
  }
};
template <>
struct FieldTraits<std::vector<mh::Vec3>> {
  static constexpr FieldKind kind = FieldKind::Vec3List;
  static FieldValue get(const std::vector<mh::Vec3>& m) {
    FieldValue v;
    v.kind = kind;
    v.vecs = m;
    return v;
  }
  static std::string set(std::vector<mh::Vec3>& m, const FieldValue& v) {
    m = v.vecs;
    return {};
  }
};
template <>
struct FieldTraits<std::vector<mh::Color>> {
  static constexpr FieldKind kind = FieldKind::ColorList;
  static FieldValue get(const std::vector<mh::Color>& m) {
    FieldValue v;
    v.kind = kind;
    v.colors = m;
    return v;
  }
  static std::string set(std::vector<mh::Color>& m, const FieldValue& v) {
    m = v.colors;
    return {};
  }
};
template <>
struct FieldTraits<std::vector<Handle<GameObject>>> {
  static constexpr FieldKind kind = FieldKind::ObjectList;
  static FieldValue get(const std::vector<Handle<GameObject>>& m) {
    FieldValue v;
    v.kind = kind;
    for (const auto& e : m) v.objects.push_back(e.get());
    return v;
  }
  static std::string set(std::vector<Handle<GameObject>>& m, const FieldValue& v) {
    m.assign(v.objects.begin(), v.objects.end());
    return {};
  }
};
template <>
struct FieldTraits<CallList> {
  static constexpr FieldKind kind = FieldKind::Calls;
  static FieldValue get(const CallList& m) {
    FieldValue v;
    v.kind = kind;
    v.calls = m;
    for (const auto& c : m) v.objects.push_back(c.target.get());
    return v;
  }
  static std::string set(CallList& m, const FieldValue& v) {
    m = v.calls;
    // Targets may have been remapped (instantiate) in `objects`.
    for (size_t k = 0; k < m.size() && k < v.objects.size(); ++k) m[k].target = v.objects[k];
    return {};
  }
};

template <class T>
struct FieldTraits<std::vector<Handle<T>>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr FieldKind kind = FieldKind::ComponentList;
  static FieldValue get(const std::vector<Handle<T>>& m) {
    FieldValue v;
    v.kind = kind;
    for (const auto& e : m) v.objects.push_back(objectOf(e.get()));
    return v;
  }
  static std::string set(std::vector<Handle<T>>& m, const FieldValue& v) {
    m.clear();
    for (size_t k = 0; k < v.objects.size(); ++k) {
      GameObject* o = v.objects[k];
      T* c = o ? findComponentOn<T>(o) : nullptr;
      if (o && !c) return "element " + std::to_string(k) + ": the object has no " + componentClassName<T>();
      m.push_back(c);
    }
    return {};
  }
};

template <class M>
struct ElementClass {
  using type = void;
};
template <class T>
struct ElementClass<Handle<T>> {
  using type = T;
};
template <class T>
struct ElementClass<std::vector<Handle<T>>> {
  using type = T;
};

// What a class's static describe(TypeBuilder<T>&) writes into.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  // See TypeInfo::looksOnly.
  void looksOnly() { info_.looksOnly = true; }

  template <class M>
  FieldInfo& field(const std::string& name, M T::*member) {
    using Tr = FieldTraits<M>;
    FieldInfo f;
    f.name = name;
    f.kind = Tr::kind;
    f.required = isReferenceKind(Tr::kind);
    using Elem = typename ElementClass<M>::type;
    if constexpr (!std::is_void_v<Elem>) {
      if constexpr (std::is_base_of_v<Component, Elem>) f.refClass = componentClassName<Elem>();
    }
    f.get = [member](const Component& c) { return Tr::get(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const FieldValue& v) { return Tr::set(static_cast<T&>(c).*member, v); };
    info_.fields.push_back(std::move(f));
    return info_.fields.back();
  }

  // The class's published statics, described with the rest of it so nothing else keeps a
  // list of them: an instance the class publishes of itself, and a value it hands on.
  template <class C>
  void staticInstance(const std::string& name, C** live) {
    addStatic<C*>(name, live, nullptr, true);
  }
  template <class V>
  void staticValue(const std::string& name, V* live, V start = V{}) {
    addStatic<V>(name, live, std::move(start), false);
  }

  void action(const std::string& name, void (T::*op)()) {
    info_.actions.push_back(
        {name, ArgKind::None, [op](Component& c, const FieldValue*) { (static_cast<T&>(c).*op)(); }});
  }
  void action(const std::string& name, void (T::*op)(int)) {
    info_.actions.push_back({name, ArgKind::Int, [op](Component& c, const FieldValue* a) {
                               (static_cast<T&>(c).*op)(a ? static_cast<int>(a->i) : 0);
                             }});
  }
  void action(const std::string& name, void (T::*op)(float)) {
    info_.actions.push_back({name, ArgKind::Float, [op](Component& c, const FieldValue* a) {
                               (static_cast<T&>(c).*op)(a ? static_cast<float>(a->f) : 0.0f);
                             }});
  }
  void action(const std::string& name, void (T::*op)(bool)) {
    info_.actions.push_back(
        {name, ArgKind::Bool, [op](Component& c, const FieldValue* a) { (static_cast<T&>(c).*op)(a ? a->b : false); }});
  }
  void action(const std::string& name, void (T::*op)(std::string)) {
    info_.actions.push_back({name, ArgKind::String, [op](Component& c, const FieldValue* a) {
                               (static_cast<T&>(c).*op)(a ? a->s : std::string());
                             }});
  }
  void action(const std::string& name, void (T::*op)(const std::string&)) {
    info_.actions.push_back({name, ArgKind::String, [op](Component& c, const FieldValue* a) {
                               (static_cast<T&>(c).*op)(a ? a->s : std::string());
                             }});
  }

 private:
  TypeInfo& info_;

  template <class V>
  void addStatic(const std::string& name, V* live, V start, bool instance) {
    StaticInfo s;
    s.name = info_.name + "." + name;
    s.instance = instance;
    s.fresh = [start] { return std::shared_ptr<void>(std::make_shared<V>(start)); };
    s.swap = [live](void* held) {
      using std::swap;
      swap(*live, *static_cast<V*>(held));
    };
    s.atStart = [live, start] { return *live == start; };
    s.reset = [live, start] { *live = start; };
    info_.statics.push_back(std::move(s));
  }
};

template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::describe(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

// Whether T's hook (a member function pointer read as &T::hook) is still Component's own;
// a hook that cannot be named from here (made private) counts as overridden.
template <class T, class = void>
struct KeepsFixedUpdate : std::false_type {};
template <class T>
struct KeepsFixedUpdate<T, std::void_t<decltype(&T::fixedUpdate)>>
    : std::is_same<decltype(&T::fixedUpdate), void (Component::*)()> {};
template <class T, class = void>
struct KeepsUpdate : std::false_type {};
template <class T>
struct KeepsUpdate<T, std::void_t<decltype(&T::update)>> : std::is_same<decltype(&T::update), void (Component::*)()> {};
template <class T, class = void>
struct KeepsLateUpdate : std::false_type {};
template <class T>
struct KeepsLateUpdate<T, std::void_t<decltype(&T::lateUpdate)>>
    : std::is_same<decltype(&T::lateUpdate), void (Component::*)()> {};

class Registry {
 public:
  template <class T>
  const TypeInfo& add(const std::string& name);
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index t) const;
  template <class T>
  const TypeInfo& of();  // registers T under its C++ name when nobody did
  std::vector<std::string> names() const;
  // Every static the registered classes publish, in registration order.
  std::vector<const StaticInfo*> statics() const;
  // A new launch: every handed-on value back to its start. Published instances are left to
  // their components, which clear them as they go.
  void resetStatics() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// A set of every static a registry's classes publish, held apart from the live ones: made
// with each at its start value, as a fresh program has them. swap() exchanges the set with
// the live statics, so what runs between two swaps (a ghost's game) sees only this set, and
// what ran before finds its own untouched after the second swap.
class StaticSet {
 public:
  StaticSet() = default;
  explicit StaticSet(const Registry& registry);
  void swap();

 private:
  std::vector<std::pair<StaticInfo, std::shared_ptr<void>>> held_;
};

// The class names that component references print in errors; filled as classes register.
std::unordered_map<std::type_index, std::string>& componentClassNames();

template <class T>
const std::string& componentClassName() {
  auto& m = componentClassNames();
  auto it = m.find(typeid(T));
  if (it == m.end()) it = m.emplace(typeid(T), typeid(T).name()).first;
  return it->second;
}

template <class T>
const TypeInfo& Registry::add(const std::string& name) {
  if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = typeid(T);
  componentClassNames()[typeid(T)] = name;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info->create = [] { return std::unique_ptr<Component>(new T()); };
  }
  info->findOn = [](GameObject& o) -> Component* { return findComponentOn<T>(&o); };
  info->hooks = (KeepsFixedUpdate<T>::value ? 0u : TypeInfo::kFixedUpdate) |
                (KeepsUpdate<T>::value ? 0u : TypeInfo::kUpdate) |
                (KeepsLateUpdate<T>::value ? 0u : TypeInfo::kLateUpdate);
  if constexpr (HasDescribe<T>::value) {
    TypeBuilder<T> b(*info);
    T::describe(b);
  }
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_[name] = raw;
  byType_[typeid(T)] = raw;
  return *raw;
}

template <class T>
const TypeInfo& Registry::of() {
  if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
  return add<T>(typeid(T).name());
}

}  // namespace mh
