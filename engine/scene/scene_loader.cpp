/*
 * Turns scene JSON into live engine objects, stopping at the first thing it cannot accept and
 * reporting it with the object path or text position. Text is parsed, then a Builder walks the
 * object tree, creating each object with its components and queueing the components' fields. Once
 * the whole tree exists the queued fields are converted and set, and after that the components
 * validate themselves. That order lets a reference name an object that stands later in the file.
 * Objects are made directly in the engine as the walk goes, so a failed load leaves those already
 * made there for the engine to take down.
 */
#include "engine/scene/scene_loader.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace mh {

using nlohmann::json;

namespace {

// Deeper nesting than any scene needs would only run the loader (and every walk of the tree
// after it) out of stack.
constexpr int kMaxDepth = 256;

// Scene numbers land in floats; anything past their range would arrive as infinity.
bool toFloat(const json& e, float& out) {
  // The range is tested on the double before the cast, since converting a double beyond float
  // range is undefined in C++. 1e39, for instance, is a fine double but above FLT_MAX (about
  // 3.4e38), so it is refused and out is left untouched.
  if (!e.is_number()) return false;
  const double d = e.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
  out = static_cast<float>(d);
  return true;
}

// A component already added to its object whose fields still wait to be set. The fields pointer
// leads into the parsed document, so that document must stay alive and unchanged until run() is
// done; it is null when the component has no "fields" key.
struct PendingComponent {
  Component* component;
  GameObject* object;
  const json* fields;
};

// Serves one document: the roots, the queue and the error gather over a single run() and are not
// cleared for another. Methods signal failure by their return value, and each caller passes it
// straight up, so nothing more is built after the first error.
class Builder {
 public:
  Builder(Engine& e, std::string label) : engine_(e), label_(std::move(label)) {}

  SceneLoadResult run(const json& doc) {
    SceneLoadResult res;
    if (!doc.is_object()) return fail("the file must hold a JSON object with \"objects\"");
    // Unknown keys are errors here, on objects and on components alike, so a misspelt key is
    // reported instead of being silently ignored. "comment" is accepted at all three levels and
    // has no effect.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "scene" && it.key() != "objects" && it.key() != "comment")
        return fail("unknown top-level key \"" + it.key() + "\"");
    // The contains() test must come first: operator[] on a const json has no defined result for a
    // missing key. The same pattern guards the optional keys further down.
    if (!doc.contains("objects") || !doc["objects"].is_array()) return fail("\"objects\" must be a list");
    for (const auto& o : doc["objects"]) {
      path_.clear();
      GameObject* g = makeObject(o, nullptr, 0);
      if (!g) return result();
      // Only finished roots get in, and resolve() searches this list for paths that start with
      // '/'. It is complete before the first reference is read.
      roots_.push_back(g);
    }
    // Needs the whole tree: a reference may point to an object, or a call to a component, that
    // appears later in the document than the field holding it.
    for (auto& p : pending_)
      if (!applyFields(p)) return result();
    // A separate pass, so that by the time a component checks itself the fields of every component
    // in the document are set, not just its own.
    for (auto& p : pending_) {
      std::string why = p.component->validate();
      if (!why.empty()) return fail(p.object->path() + ": " + p.component->className() + ": " + why);
    }
    res.ok = true;
    res.roots = roots_;
    return res;
  }

 private:
  Engine& engine_;
  std::string label_;
  // Holds the first message only; fail() and bad() leave it alone once it is set, so the most
  // specific report survives.
  std::string error_;
  std::vector<GameObject*> roots_;
  std::vector<PendingComponent> pending_;
  // The path of the object being built: each level appends its name and takes it off again,
  // so a deep tree costs one string, not a copy of its parent's path per level.
  std::string path_;

  // fail(), bad() and badObj() record an error the same way and differ in what they return (a
  // failed result, false or a null object), so each kind of method can report and leave in one
  // statement.
  SceneLoadResult fail(const std::string& what) {
    if (error_.empty()) error_ = label_ + ": " + what;
    return result();
  }
  SceneLoadResult result() {
    SceneLoadResult r;
    r.ok = false;
    r.error = error_;
    r.roots = roots_;
    return r;
  }
  bool bad(const std::string& what) {
    if (error_.empty()) error_ = label_ + ": " + what;
    return false;
  }

  // Accepts two or three numbers; with two, z keeps the value of an empty Vec3. The reset matters
  // because makeObjectAt() reads position, rotation and scale into one variable: without it a
  // two-number rotation would inherit z from the position read before.
  static bool readVec3(const json& j, Vec3& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 2)) return false;
    out = {};
    return toFloat(j[0], out.x) && toFloat(j[1], out.y) && (j.size() == 2 || toFloat(j[2], out.z));
  }

  // Takes "#rrggbb", "#rrggbbaa", or a list of three or four numbers, with alpha 1 when none is
  // given. "#ff8000" becomes red 1, green 128/255 (about 0.502), blue 0. List numbers are taken as
  // they are, without clamping to 0..1. On failure out may already be partly written, so callers
  // must not use it then.
  static bool readColor(const json& j, Color& out) {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if (s.size() != 7 && s.size() != 9) return false;
      if (s[0] != '#') return false;
      auto hex = [&](size_t at, float& v) {
        unsigned x = 0;
        for (size_t k = at; k < at + 2; ++k) {
          char c = s[k];
          // Each digit moves the previous one up four bits: for "80", x is 8, then 8 * 16 + 0 =
          // 128. Both letter cases are accepted, and any other character fails the whole colour.
          x <<= 4;
          if (c >= '0' && c <= '9')
            x |= static_cast<unsigned>(c - '0');
          else if (c >= 'a' && c <= 'f')
            x |= static_cast<unsigned>(c - 'a' + 10);
          else if (c >= 'A' && c <= 'F')
            x |= static_cast<unsigned>(c - 'A' + 10);
          else
            return false;
        }
        v = static_cast<float>(x) / 255.0f;
        return true;
      };
      out.a = 1;
      if (!hex(1, out.r) || !hex(3, out.g) || !hex(5, out.b)) return false;
      if (s.size() == 9 && !hex(7, out.a)) return false;
      return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    out.a = 1.0f;
    return toFloat(j[0], out.r) && toFloat(j[1], out.g) && toFloat(j[2], out.b) &&
           (j.size() == 3 || toFloat(j[3], out.a));
  }

  // Builds one object and its children; path_ holds the parent's path on entry and again on
  // return.
  GameObject* makeObject(const json& o, GameObject* parent, int depth) {
    // Until the name is known to be usable, errors can only point at the parent, or at "objects"
    // for a root.
    const std::string where = path_.empty() ? std::string("objects") : path_;
    if (!o.is_object()) {
      bad(where + ": every object must be a JSON object");
      return nullptr;
    }
    if (!o.contains("name") || !o["name"].is_string() || o["name"].get<std::string>().empty()) {
      bad(where + ": an object without a \"name\"");
      return nullptr;
    }
    // Roots have depth 0, so 256 levels are allowed and an object at depth 256 is refused before
    // anything is created for it.
    if (depth >= kMaxDepth) {
      bad(where + ": children nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return nullptr;
    }
    // Remembering the length is enough to undo the append: under "/Truck" (6 characters) a child
    // "Wheel" makes "/Truck/Wheel" (12), and the resize cuts it back to 6 for the next sibling.
    const std::size_t parentLength = path_.size();
    path_ += '/';
    path_ += o["name"].get_ref<const std::string&>();
    GameObject* g = makeObjectAt(o, parent, depth);
    path_.resize(parentLength);
    return g;
  }

  // Does the work for one object whose name and depth makeObject() has already checked. The keys
  // are vetted before the object is created; their values are checked after it, as each is
  // applied. Null means the whole load has failed, not just this object.
  GameObject* makeObjectAt(const json& o, GameObject* parent, int depth) {
    const std::string& name = o["name"].get_ref<const std::string&>();
    // An alias, not a copy: it grows while a child is being built and is this object's path again
    // when makeObject() returns.
    const std::string& path = path_;
    // References split paths at '/', so a name holding one could not be reached by them.
    if (name.find('/') != std::string::npos) {
      bad(path + ": an object name cannot hold '/'");
      return nullptr;
    }
    static const char* keys[] = {"name",  "tag",  "layer",      "active",   "position", "rotation",
                                 "scale", "keep", "components", "children", "comment"};
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) {
        bad(path + ": unknown object key \"" + it.key() + "\"");
        return nullptr;
      }
    }
    GameObject& g = engine_.createObject(name, parent);
    if (o.contains("tag")) {
      if (!o["tag"].is_string()) return badObj(path, "\"tag\" must be a string");
      g.tag = o["tag"].get<std::string>();
    }
    if (o.contains("layer")) {
      if (!o["layer"].is_string()) return badObj(path, "\"layer\" must be a layer name");
      int li = engine_.layers().index(o["layer"].get<std::string>());
      if (li < 0) return badObj(path, "too many layers (32 at most)");
      g.layer = li;
    }
    if (o.contains("active")) {
      if (!o["active"].is_boolean()) return badObj(path, "\"active\" must be true or false");
      g.setActive(o["active"].get<bool>());
    }
    Vec3 v;
    if (o.contains("position")) {
      if (!readVec3(o["position"], v)) return badObj(path, "\"position\" must be [x, y, z]");
      g.transform().setLocalPosition(v);
    }
    if (o.contains("rotation")) {
      if (!readVec3(o["rotation"], v)) return badObj(path, "\"rotation\" must be Euler degrees [x, y, z]");
      g.transform().setLocalEulerAngles(v);
    }
    if (o.contains("scale")) {
      if (!readVec3(o["scale"], v)) return badObj(path, "\"scale\" must be [x, y, z]");
      g.transform().setLocalScale(v);
    }
    if (o.contains("keep")) {
      if (!o["keep"].is_boolean()) return badObj(path, "\"keep\" must be true or false");
      if (o["keep"].get<bool>()) {
        // Survival belongs to a root and covers what hangs below it; resolve() relies on this by
        // looking for the mark on the topmost parent. A child may still say "keep": false.
        if (parent) return badObj(path, "only a root object can survive scene loads");
        g.keepAcrossScenes();
      }
    }
    if (o.contains("components")) {
      if (!o["components"].is_array()) return badObj(path, "\"components\" must be a list");
      for (const auto& c : o["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          return badObj(path, "every component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        for (auto it = c.begin(); it != c.end(); ++it)
          if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled" && it.key() != "comment")
            return badObj(path, type + ": unknown component key \"" + it.key() + "\"");
        const TypeInfo* info = engine_.registry().find(type);
        if (!info) return badObj(path, "unknown component \"" + type + "\"");
        // A type can be registered without a create function; such a type is known by name but
        // refused here.
        if (!info->create) return badObj(path, "component \"" + type + "\" cannot be made from a scene");
        // The component is attached now, so calls and references can find it later, but its fields
        // wait for applyFields().
        Component* comp = g.addComponent(*info);
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) return badObj(path, type + ": \"enabled\" must be true or false");
          comp->setEnabled(c["enabled"].get<bool>());
        }
        const json* fields = nullptr;
        if (c.contains("fields")) {
          if (!c["fields"].is_object()) return badObj(path, type + ": \"fields\" must be an object");
          // Points into the document instead of copying; see PendingComponent.
          fields = &c["fields"];
        }
        // Queued in document order, an object's own components ahead of those of its children;
        // fields are set and components validated in that order.
        pending_.push_back({comp, &g, fields});
      }
    }
    if (o.contains("children")) {
      if (!o["children"].is_array()) return badObj(path, "\"children\" must be a list");
      for (const auto& ch : o["children"])
        if (!makeObject(ch, &g, depth + 1)) return nullptr;
    }
    return &g;
  }

  GameObject* badObj(const std::string& path, const std::string& what) {
    bad(path + ": " + what);
    return nullptr;
  }

  // Finds the object a path names, or null. A leading '/' starts at the roots; anything else is
  // walked from base, the object that owns the field. From "/Truck/Wheel", "../Cab/Door" goes up
  // to Truck, then down to Cab and Door.
  GameObject* resolve(const std::string& ref, GameObject* base) {
    if (ref.empty()) return nullptr;
    if (ref[0] == '/') {
      // "/Truck/Cab/Door" gives the head "Truck" and leaves "Cab/Door" for the root's transform to
      // find. Without a second slash the head is the whole rest and the root itself is the answer.
      std::string p = ref.substr(1);
      auto slash = p.find('/');
      std::string head = p.substr(0, slash);
      for (GameObject* r : roots_) {
        // Several roots may share a name, so when one lacks the rest of the path the search moves
        // on to the next.
        if (r->name != head) continue;
        if (slash == std::string::npos) return r;
        if (GameObject* g = r->transform().find(p.substr(slash + 1))) return g;
      }
      // Beyond this file only survivors stay: the rest of the scene now loaded goes as soon as
      // this one is in, and a field pointing at it would dangle.
      GameObject* g = engine_.findPath(ref);
      // Climbs to the top because the keep mark sits on roots: a child of a surviving root may be
      // referred to, while an object under any other root counts as not found.
      GameObject* root = g;
      while (root && root->parentObject()) root = root->parentObject();
      return root && root->keptAcrossScenes() ? g : nullptr;
    }
    GameObject* cur = base;
    std::stringstream ss(ref);
    std::string part;
    while (cur && std::getline(ss, part, '/')) {
      // Empty parts and "." stay where they are, so "a//b" means "a/b" and "." alone means base
      // itself.
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        // Going up from a root gives null, which ends the loop and makes the reference unresolved.
        cur = cur->parentObject();
        continue;
      }
      cur = cur->transform().find(part);
    }
    return cur;
  }

  // Reads one reference; false with an error when it names nothing.
  bool readRef(const json& j, GameObject* base, GameObject*& out, const std::string& where) {
    // An explicit null is a valid empty reference at this point. Whether it may be empty is
    // decided by the caller: applyFields() refuses it for a required field, and a call refuses it
    // as a target.
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string()) return bad(where + ": a reference must be an object path");
    out = resolve(j.get<std::string>(), base);
    if (!out) return bad(where + ": no object at \"" + j.get<std::string>() + "\"");
    return true;
  }

  // Sets the fields in the JSON object's iteration order, then looks for required ones that were
  // not mentioned at all. The two checks differ: inside the loop a required field is present but
  // empty, after it the field is absent.
  bool applyFields(PendingComponent& p) {
    const TypeInfo& info = p.component->typeInfo();
    std::string at = p.object->path() + ": " + info.name;
    if (p.fields) {
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const FieldInfo* f = info.field(it.key());
        std::string where = at + "." + it.key();
        if (!f) return bad(where + ": no such field");
        FieldValue v;
        if (!readValue(*f, it.value(), p.object, v, where)) return false;
        if (f->required) {
          bool missing = false;
          // readValue() stores a single reference as a list of one, so element 0 exists for these
          // two kinds. For lists, one null entry is enough to count as missing; kinds without
          // references leave the list empty and pass.
          if (f->kind == FieldKind::Object || f->kind == FieldKind::Component) missing = !v.objects[0];
          for (GameObject* o : v.objects) missing = missing || (o == nullptr && f->kind != FieldKind::Calls);
          if (missing) return bad(where + ": a required reference is empty");
        }
        // The setter answers with an error text, and an empty one means success.
        std::string err = f->set(*p.component, v);
        if (!err.empty()) return bad(where + ": " + err);
      }
    }
    for (const auto& f : info.fields)
      if (f.required && (!p.fields || !p.fields->contains(f.name)))
        return bad(at + "." + f.name + ": a required reference is not set");
    return true;
  }

  // Fields are 32-bit; a wider number would wrap (or, in a list, not convert at all).
  static bool readInt(const json& e, long long& out) {
    // Asks for a number written as an integer, so 1.0 is refused.
    if (!e.is_number_integer()) return false;
    if (e.is_number_unsigned()) {
      // Large values must be compared while still unsigned: 18446744073709551615 turned into a
      // long long first would become -1 and pass the range test below.
      if (e.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)) return false;
      out = static_cast<long long>(e.get<unsigned long long>());
      return true;
    }
    out = e.get<long long>();
    return out >= INT32_MIN && out <= INT32_MAX;
  }

  // Converts one JSON value into the member of v that belongs to the field's kind. It neither
  // touches the component nor judges required fields; both are left to applyFields(). List errors
  // carry the index of the entry, counted from 0.
  bool readValue(const FieldInfo& f, const json& j, GameObject* base, FieldValue& v, const std::string& where) {
    v.kind = f.kind;
    std::string expected = std::string("expected ") + fieldKindName(f.kind);
    // Number fields hold floats: a value past their range would arrive as infinity.
    auto num = [&](const json& e, double& out) {
      if (!e.is_number()) return false;
      out = e.get<double>();
      return std::isfinite(out) && std::fabs(out) <= FLT_MAX;
    };
    switch (f.kind) {
      case FieldKind::Bool:
        if (!j.is_boolean()) return bad(where + ": " + expected);
        v.b = j.get<bool>();
        return true;
      case FieldKind::Int:
        if (!j.is_number_integer()) return bad(where + ": " + expected);
        if (!readInt(j, v.i)) return bad(where + ": out of the int range");
        return true;
      case FieldKind::Float:
        if (!num(j, v.f)) return bad(where + ": " + expected);
        return true;
      case FieldKind::String:
        if (!j.is_string()) return bad(where + ": " + expected);
        v.s = j.get<std::string>();
        return true;
      case FieldKind::Vec3:
        if (!readVec3(j, v.v)) return bad(where + ": " + expected + " [x, y, z]");
        return true;
      case FieldKind::Color:
        if (!readColor(j, v.c)) return bad(where + ": " + expected + " [r, g, b, a] or \"#rrggbb\"");
        return true;
      case FieldKind::Object:
      case FieldKind::Component: {
        GameObject* o = nullptr;
        if (!readRef(j, base, o, where)) return false;
        v.objects = {o};
        if (o && f.kind == FieldKind::Component && !f.refClass.empty()) {
          // The setter checks the class; this gives the message its name.
        }
        return true;
      }
      // The three lists share one vector of doubles. That loses nothing: a bool becomes 0 or 1,
      // and a double holds every 32-bit integer exactly.
      case FieldKind::BoolList:
      case FieldKind::IntList:
      case FieldKind::FloatList: {
        if (!j.is_array()) return bad(where + ": " + expected);
        for (size_t k = 0; k < j.size(); ++k) {
          const json& e = j[k];
          double d = 0;
          if (f.kind == FieldKind::BoolList) {
            if (!e.is_boolean()) return bad(where + "[" + std::to_string(k) + "]: expected a bool");
            d = e.get<bool>() ? 1 : 0;
          } else if (f.kind == FieldKind::IntList) {
            if (!e.is_number_integer()) return bad(where + "[" + std::to_string(k) + "]: expected an int");
            long long n = 0;
            if (!readInt(e, n)) return bad(where + "[" + std::to_string(k) + "]: out of the int range");
            d = static_cast<double>(n);
          } else if (!num(e, d)) {
            return bad(where + "[" + std::to_string(k) + "]: expected a number");
          }
          v.nums.push_back(d);
        }
        return true;
      }
      case FieldKind::StringList:
        if (!j.is_array()) return bad(where + ": " + expected);
        for (size_t k = 0; k < j.size(); ++k) {
          if (!j[k].is_string()) return bad(where + "[" + std::to_string(k) + "]: expected a string");
          v.strs.push_back(j[k].get<std::string>());
        }
        return true;
      case FieldKind::Vec3List:
        if (!j.is_array()) return bad(where + ": " + expected);
        for (size_t k = 0; k < j.size(); ++k) {
          Vec3 x;
          if (!readVec3(j[k], x)) return bad(where + "[" + std::to_string(k) + "]: expected [x, y, z]");
          v.vecs.push_back(x);
        }
        return true;
      case FieldKind::ColorList:
        if (!j.is_array()) return bad(where + ": " + expected);
        for (size_t k = 0; k < j.size(); ++k) {
          Color c;
          if (!readColor(j[k], c)) return bad(where + "[" + std::to_string(k) + "]: expected a colour");
          v.colors.push_back(c);
        }
        return true;
      case FieldKind::ObjectList:
      case FieldKind::ComponentList:
        if (!j.is_array()) return bad(where + ": " + expected);
        for (size_t k = 0; k < j.size(); ++k) {
          GameObject* o = nullptr;
          if (!readRef(j[k], base, o, where + "[" + std::to_string(k) + "]")) return false;
          v.objects.push_back(o);
        }
        return true;
      // Each entry names a target, a "Class.operation" pair and at most one argument. All of it is
      // checked against the registry and the target's real components, which works because every
      // object and component already exists by now.
      case FieldKind::Calls:
        if (!j.is_array()) return bad(where + ": " + expected);
        for (size_t k = 0; k < j.size(); ++k) {
          const json& e = j[k];
          std::string w = where + "[" + std::to_string(k) + "]";
          if (!e.is_object() || !e.contains("target") || !e.contains("call") || !e["call"].is_string())
            return bad(w + ": a call is {\"target\": PATH, \"call\": \"Class.operation\"}");
          PersistentCall call;
          GameObject* target = nullptr;
          // The target path is relative to the object holding this field, like any other
          // reference.
          if (!readRef(e["target"], base, target, w)) return false;
          if (!target) return bad(w + ": a call needs a target");
          call.target = target;
          std::string c = e["call"].get<std::string>();
          // Splits at the first dot: "Door.open" gives the class "Door" and the operation "open",
          // and any later dot stays in the operation's name.
          auto dot = c.find('.');
          if (dot == std::string::npos) return bad(w + ": \"call\" must be \"Class.operation\"");
          call.className = c.substr(0, dot);
          call.operation = c.substr(dot + 1);
          // The argument is checked here, not at the click: a button that cannot pass it
          // would otherwise load and only fail in play.
          for (const char* kind : {"int", "float", "string", "bool"}) {
            if (!e.contains(kind)) continue;
            // A kind found earlier in the loop is still recorded here, so {"int": 1, "bool": true}
            // is refused when "bool" comes up.
            if (!call.argKind.empty()) return bad(w + ": a call takes one argument");
            const json& a = e[kind];
            call.argKind = kind;
            long long n = 0;
            double x = 0;
            if (call.argKind == "int" && !readInt(a, n)) return bad(w + ": \"int\" must be a whole number");
            if (call.argKind == "float" && !num(a, x)) return bad(w + ": \"float\" must be a number");
            if (call.argKind == "string" && !a.is_string()) return bad(w + ": \"string\" must be a string");
            if (call.argKind == "bool" && !a.is_boolean()) return bad(w + ": \"bool\" must be true or false");
            // The argument is kept as text, with argKind telling how to read it back: 5 becomes
            // "5", true becomes "true", and a string goes in without its JSON quotes.
            call.arg = a.is_string() ? a.get<std::string>() : a.dump();
          }
          if (call.className == "GameObject") {
            // A button may also show or hide an object, as a designer wires a close button.
            if (call.operation != "SetActive" || call.argKind != "bool" || !e["bool"].is_boolean())
              return bad(w + ": the only object call is \"GameObject.SetActive\" with \"bool\": true or false");
            v.calls.push_back(call);
            // Calls and targets are pushed in pairs, here and at the end of the loop, so entry k
            // of objects is the target of entry k of calls.
            v.objects.push_back(target);
            continue;
          }
          const TypeInfo* t = engine_.registry().find(call.className);
          if (!t) return bad(w + ": unknown component \"" + call.className + "\"");
          const ActionInfo* a = t->action(call.operation);
          if (!a) return bad(w + ": " + call.className + " has no operation \"" + call.operation + "\"");
          if (!target->getComponent(call.className))
            return bad(w + ": \"" + target->path() + "\" has no " + call.className);
          // The key used in the JSON decides the type, with no conversion between kinds: an
          // operation that takes a float refuses {"int": 5} but accepts {"float": 5}. No key at
          // all matches only an operation without an argument.
          ArgKind want = a->arg;
          ArgKind have = call.argKind.empty()      ? ArgKind::None
                         : call.argKind == "int"   ? ArgKind::Int
                         : call.argKind == "float" ? ArgKind::Float
                         : call.argKind == "bool"  ? ArgKind::Bool
                                                   : ArgKind::String;
          if (want != have) return bad(w + ": " + c + " takes a different argument");
          v.calls.push_back(call);
          v.objects.push_back(target);
        }
        return true;
    }
    // Reached only by a field kind that has no case above, so such a field is an error instead of
    // a silently empty value.
    return bad(where + ": unsupported field kind");
  }
};

// The library's message without its "[json.exception.out_of_range.406] " prefix.
std::string jsonReason(const json::exception& e) {
  std::string what = e.what();
  if (!what.empty() && what[0] == '[') {
    // When the closing "] " is not found the message is kept whole.
    const auto end = what.find("] ");
    if (end != std::string::npos) what.erase(0, end + 2);
  }
  return what;
}

std::string lineAndColumn(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

// Parsing and building fail separately: a parse error gives a position in the text, a build error
// the path of the object. The document is a local that outlives the builder's run, as the queued
// field pointers require.
SceneLoadResult buildSceneFromJson(Engine& engine, const std::string& text, const std::string& label) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    SceneLoadResult r;
    // The library counts bytes from 1 and lineAndColumn() takes an offset from 0; the test keeps a
    // position of 0 from wrapping round to a huge unsigned number.
    r.error = label + ": malformed JSON at " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    return r;
  } catch (const json::exception& e) {
    // The parser reports a number too large for a double this way, with no position.
    SceneLoadResult r;
    r.error = label + ": unreadable JSON (" + jsonReason(e) + ")";
    return r;
  }
  Builder b(engine, label);
  try {
    return b.run(doc);
  } catch (const json::exception& e) {
    // Every access is checked first; this is the net under a check that was missed, so a bad
    // file stays an error and never ends the game.
    // The engine takes down whatever the builder made before the failure.
    SceneLoadResult r;
    r.error = label + ": unreadable scene (" + jsonReason(e) + ")";
    return r;
  }
}

SceneLoadResult buildSceneFromFile(Engine& engine, const std::string& path) {
  // Binary mode keeps line endings untranslated, so error positions match the bytes in the file.
  // An empty file is passed on as empty text, which the parser reports as malformed. The path
  // doubles as the label in messages.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SceneLoadResult r;
    r.error = path + ": cannot read the scene file";
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return buildSceneFromJson(engine, ss.str(), path);
}

// Installs a builder that makes the scene from this text, then loads through the engine's usual
// way in. The builder ignores the scene name it is given, so while it stays installed any name
// produces this same scene.
bool loadSceneText(Engine& engine, const std::string& name, const std::string& text, std::string* error) {
  // The text is captured by value, so the builder does not depend on the caller's string staying
  // alive.
  engine.setSceneBuilder([text](Engine& e, const std::string&, std::string& err) {
    SceneLoadResult r = buildSceneFromJson(e, text, "scene text");
    if (!r.ok) err = r.error;
    return r.ok;
  });
  return engine.loadSceneNow(name, error);
}

}  // namespace mh
