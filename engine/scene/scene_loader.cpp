#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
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

struct PendingComponent {
  Component* component;
  GameObject* object;
  const json* fields;
  bool overrides = false;  // an override's few fields over ones already read
};

// A field with a reference into an instance whose content is not built yet: it is read again,
// whole, each time one of the instances it names is built, for as long as its component lives.
struct WaitingField {
  Handle<Component> component;
  Handle<GameObject> base;  // where its relative paths start: the component's object
  std::string field;
  json value;
};
using WaitingList = std::vector<std::shared_ptr<WaitingField>>;

// An instance file names a file below the scenes' folder: no absolute path and no "..".
bool safeInstancePath(const std::string& file) {
  if (file.empty() || file[0] == '/' || file.find('\\') != std::string::npos) return false;
  std::stringstream ss(file);
  std::string part;
  while (std::getline(ss, part, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  return file.back() != '/';
}

// The content of an instance entry, built from its file when the object is first switched on.
class InstanceContent : public DeferredContent {
 public:
  InstanceContent(std::string sceneDir, std::string file, json overrides)
      : sceneDir_(std::move(sceneDir)), file_(std::move(file)), overrides_(std::move(overrides)) {}
  void build(GameObject& owner) override;
  WaitingList waiting;

 private:
  std::string sceneDir_;
  std::string file_;
  json overrides_;
};

InstanceContent* instanceOf(const GameObject* g) {
  return g ? dynamic_cast<InstanceContent*>(g->deferredContent()) : nullptr;
}

class Builder {
 public:
  // `sceneDir`: where instance files are. `live`: building into a running scene (an instance's
  // content), where an absolute path may name any of the scene's objects.
  Builder(Engine& e, std::string label, std::string sceneDir, bool live = false)
      : engine_(e), label_(std::move(label)), sceneDir_(std::move(sceneDir)), live_(live) {}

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

  // An instance file's content onto `owner`: its components on the object and its children
  // under it, then the entry's overrides over them.
  bool runInstance(const json& doc, GameObject& owner, const json& overrides) {
    if (!fillInstance(doc, owner, overrides, 1)) return false;
    for (auto& p : pending_)
      if (!applyFields(p)) return false;
    for (auto& p : pending_) {
      std::string why = p.component->validate();
      if (!why.empty()) return bad(p.object->path() + ": " + p.component->className() + ": " + why);
    }
    return true;
  }

  // Reads a waiting field again and sets it; false with the error when it no longer reads.
  bool reread(const std::shared_ptr<WaitingField>& w) {
    Component* c = w->component.get();
    GameObject* base = w->base.get();
    if (!c || !base || c->destroyed()) return true;
    const FieldInfo* f = c->typeInfo().field(w->field);
    if (!f) return true;
    reading_ = {c, base, f, &w->value};
    waiting_ = w;
    std::string where = base->path() + ": " + c->className() + "." + w->field;
    FieldValue v;
    if (!readValue(*f, w->value, base, v, where)) return false;
    std::string err = f->set(*c, v);
    return err.empty() || bad(where + ": " + err);
  }
  const std::string& error() const { return error_; }

 private:
  // The file's components and children onto `owner`, then the overrides; their fields wait in
  // pending_ with everything else's.
  bool fillInstance(const json& doc, GameObject& owner, const json& overrides, int depth) {
    const std::string& label = path_.empty() ? owner.path() : path_;
    if (!doc.is_object()) return bad(label + ": an instance file must hold a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "components" && it.key() != "children" && it.key() != "comment")
        return bad(label + ": unknown instance key \"" + it.key() +
                   "\" (an instance file holds components and children)");
    const std::string entryPath = path_;
    path_ = owner.path();
    if (!addContent(doc, owner, depth)) return false;
    for (size_t k = 0; k < overrides.size(); ++k) {
      const json& o = overrides[k];
      std::string rel = o.contains("path") ? o["path"].get<std::string>() : std::string();
      GameObject* target = rel.empty() ? &owner : owner.transform().find(rel);
      std::string where = owner.path() + ": overrides[" + std::to_string(k) + "]";
      if (!target) return bad(where + ": no object at \"" + rel + "\" in the instance");
      path_ = target->path();
      if (!setProperties(o, *target)) return false;
      if (o.contains("fields"))
        for (auto it = o["fields"].begin(); it != o["fields"].end(); ++it) {
          Component* c = target->getComponent(it.key());
          if (!c) return bad(where + ": \"" + target->path() + "\" has no " + it.key());
          pending_.push_back({c, target, &it.value(), true});
        }
    }
    path_ = entryPath;
    return true;
  }

  // The field being read, so that a reference into an unbuilt instance can leave it waiting.
  struct Reading {
    Component* component = nullptr;
    GameObject* base = nullptr;
    const FieldInfo* field = nullptr;
    const json* value = nullptr;
  };

  Engine& engine_;
  std::string label_;
  std::string sceneDir_;
  bool live_ = false;
  Reading reading_;
  std::shared_ptr<WaitingField> waiting_;            // the record of the field being read, once it waits
  std::vector<std::unique_ptr<json>> instanceDocs_;  // files built with the scene, read until its fields are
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

  GameObject* makeObjectAt(const json& o, GameObject* parent, int depth) {
    const std::string& name = o["name"].get_ref<const std::string&>();
    const std::string& path = path_;
    if (name.find('/') != std::string::npos) {
      bad(path + ": an object name cannot hold '/'");
      return nullptr;
    }
    static const char* keys[] = {"name", "tag",        "layer",    "active",  "position", "rotation",  "scale",
                                 "keep", "components", "children", "comment", "instance", "overrides", "deferred"};
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) {
        bad(path + ": unknown object key \"" + it.key() + "\"");
        return nullptr;
      }
    }
    GameObject& g = engine_.createObject(name, parent);
    if (!setProperties(o, g)) return nullptr;
    if (o.contains("keep")) {
      if (!o["keep"].is_boolean()) return badObj(path, "\"keep\" must be true or false");
      if (o["keep"].get<bool>()) {
        if (parent) return badObj(path, "only a root object can survive scene loads");
        g.keepAcrossScenes();
      }
    }
    if (!addContent(o, g, depth)) return nullptr;
    if (o.contains("instance") && !makeInstance(o, g)) return nullptr;
    if ((o.contains("overrides") || o.contains("deferred")) && !o.contains("instance"))
      return badObj(path, "\"overrides\" and \"deferred\" belong to an instance entry");
    return &g;
  }

  // An entry naming a scene file: its content waits in the object until it is switched on.
  bool makeInstance(const json& o, GameObject& g) {
    const std::string& path = path_;
    if (!o["instance"].is_string() || !safeInstancePath(o["instance"].get<std::string>()))
      return bad(path + ": \"instance\" must name a file below the scenes' folder");
    std::string file = o["instance"].get<std::string>();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(sceneDir_) / file, ec))
      return bad(path + ": no instance file \"" + file + "\" in " + (sceneDir_.empty() ? "." : sceneDir_));
    json overrides = json::array();
    if (o.contains("overrides")) {
      const json& list = o["overrides"];
      if (!list.is_array()) return bad(path + ": \"overrides\" must be a list");
      for (size_t k = 0; k < list.size(); ++k) {
        const json& e = list[k];
        std::string where = path + ": overrides[" + std::to_string(k) + "]";
        if (!e.is_object()) return bad(where + ": an override is an object");
        for (auto it = e.begin(); it != e.end(); ++it) {
          static const char* allowed[] = {"path", "tag", "layer", "active", "position", "rotation", "scale", "fields"};
          bool known = false;
          for (const char* a : allowed) known = known || it.key() == a;
          if (!known) return bad(where + ": unknown override key \"" + it.key() + "\"");
        }
        if (e.contains("path") && !e["path"].is_string())
          return bad(where + ": \"path\" must be a path in the instance");
        if (e.contains("fields")) {
          if (!e["fields"].is_object()) return bad(where + ": \"fields\" must map component classes to fields");
          for (auto it = e["fields"].begin(); it != e["fields"].end(); ++it)
            if (!it.value().is_object()) return bad(where + ": fields of " + it.key() + " must be an object");
        }
      }
      overrides = list;
    }
    if (o.contains("deferred") && !o["deferred"].is_boolean())
      return bad(path + ": \"deferred\" must be true or false");
    if (o.value("deferred", false)) {
      g.setDeferredContent(std::make_unique<InstanceContent>(sceneDir_, file, std::move(overrides)));
      return true;
    }
    // Built with the scene, as if the file's content stood in the entry.
    std::string full = (std::filesystem::path(sceneDir_) / file).string();
    std::ifstream in(full, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    json doc = json::parse(ss.str(), nullptr, false);
    if (!in || doc.is_discarded()) return bad(path + ": the instance file " + full + " is not readable JSON");
    instanceDocs_.push_back(std::make_unique<json>(std::move(doc)));
    instanceDocs_.push_back(std::make_unique<json>(std::move(overrides)));
    const json& content = **(instanceDocs_.end() - 2);
    return fillInstance(content, g, *instanceDocs_.back(), static_cast<int>(std::count(path.begin(), path.end(), '/')));
  }

  // The object's own keys: tag, layer, active flag and local pose.
  bool setProperties(const json& o, GameObject& g) {
    const std::string& path = path_;
    if (o.contains("tag")) {
      if (!o["tag"].is_string()) return bad(path + ": \"tag\" must be a string");
      g.tag = o["tag"].get<std::string>();
    }
    if (o.contains("layer")) {
      if (!o["layer"].is_string()) return bad(path + ": \"layer\" must be a layer name");
      int li = engine_.layers().index(o["layer"].get<std::string>());
      if (li < 0) return bad(path + ": too many layers (32 at most)");
      g.layer = li;
    }
    if (o.contains("active")) {
      if (!o["active"].is_boolean()) return bad(path + ": \"active\" must be true or false");
      g.setActive(o["active"].get<bool>());
    }
    Vec3 v;
    // Far past any level, positions and scales (multiplied down the tree) overflow the physics
    // and the ground's lookups; a float holds them, a world does not.
    auto within = [](const Vec3& a, float most) {
      return std::fabs(a.x) <= most && std::fabs(a.y) <= most && std::fabs(a.z) <= most;
    };
    if (o.contains("position")) {
      if (!readVec3(o["position"], v)) return bad(path + ": \"position\" must be [x, y, z]");
      if (!within(v, 1e6f)) return bad(path + ": \"position\" must be within -1000000 to 1000000 on each axis");
      g.transform().setLocalPosition(v);
    }
    if (o.contains("rotation")) {
      if (!readVec3(o["rotation"], v)) return bad(path + ": \"rotation\" must be Euler degrees [x, y, z]");
      g.transform().setLocalEulerAngles(v);
    }
    if (o.contains("scale")) {
      if (!readVec3(o["scale"], v)) return bad(path + ": \"scale\" must be [x, y, z]");
      if (!within(v, 1e4f)) return bad(path + ": \"scale\" must be within -10000 to 10000 on each axis");
      g.transform().setLocalScale(v);
    }
    return true;
  }

  // Components (their fields read once every object exists) and children.
  bool addContent(const json& o, GameObject& g, int depth) {
    const std::string& path = path_;
    if (o.contains("components")) {
      if (!o["components"].is_array()) return bad(path + ": \"components\" must be a list");
      for (const auto& c : o["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          return bad(path + ": every component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        for (auto it = c.begin(); it != c.end(); ++it)
          if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled" && it.key() != "comment")
            return bad(path + ": " + type + ": unknown component key \"" + it.key() + "\"");
        const TypeInfo* info = engine_.registry().find(type);
        if (!info) return bad(path + ": unknown component \"" + type + "\"");
        if (!info->create) return bad(path + ": component \"" + type + "\" cannot be made from a scene");
        Component* comp = g.addComponent(*info);
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) return bad(path + ": " + type + ": \"enabled\" must be true or false");
          comp->setEnabled(c["enabled"].get<bool>());
        }
        const json* fields = nullptr;
        if (c.contains("fields")) {
          if (!c["fields"].is_object()) return bad(path + ": " + type + ": \"fields\" must be an object");
          fields = &c["fields"];
        }
        pending_.push_back({comp, &g, fields});
      }
    }
    if (o.contains("children")) {
      if (!o["children"].is_array()) return bad(path + ": \"children\" must be a list");
      for (const auto& ch : o["children"])
        if (!makeObject(ch, &g, depth + 1)) return false;
    }
    return true;
  }

  GameObject* badObj(const std::string& path, const std::string& what) {
    bad(path + ": " + what);
    return nullptr;
  }

  // `rest` ("A/B/C") below `from`, as Transform::find looks (the first match that goes on);
  // an instance not built yet that the path goes into is kept in `waitingFor`.
  static GameObject* below(GameObject& from, std::string_view rest, GameObject*& waitingFor) {
    if (rest.empty()) return &from;
    if (from.deferredContent()) {
      if (!waitingFor) waitingFor = &from;
      return nullptr;
    }
    auto slash = rest.find('/');
    std::string_view head = rest.substr(0, slash);
    std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    for (const auto& c : from.childrenOwned()) {
      if (c->destroyed() || c->name != head) continue;
      if (GameObject* g = below(*c, tail, waitingFor)) return g;
    }
    return nullptr;
  }

  GameObject* resolve(const std::string& ref, GameObject* base, GameObject*& waitingFor) {
    if (ref.empty()) return nullptr;
    if (ref[0] == '/') {
      std::string_view p = std::string_view(ref).substr(1);
      auto slash = p.find('/');
      std::string_view head = p.substr(0, slash);
      std::string_view tail = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
      for (GameObject* r : roots_) {
        if (r->name != head) continue;
        if (GameObject* g = below(*r, tail, waitingFor)) return g;
      }
      // Beyond this file only survivors stay: the rest of the scene now loaded goes as soon as
      // this one is in, and a field pointing at it would dangle. An instance's content is built
      // into the running scene, whose every object it may name.
      for (const auto& r : engine_.roots()) {
        if (r->destroyed() || r->name != head) continue;
        if (!live_ && !r->keptAcrossScenes()) continue;
        if (GameObject* g = below(*r, tail, waitingFor)) return g;
      }
      return nullptr;
    }
    GameObject* cur = base;
    std::stringstream ss(ref);
    std::string part;
    while (cur && std::getline(ss, part, '/')) {
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        cur = cur->parentObject();
        continue;
      }
      if (cur->deferredContent()) {
        if (!waitingFor) waitingFor = cur;
        return nullptr;
      }
      cur = cur->transform().find(part);
    }
    return cur;
  }

  // The field being read waits for `instance` to be built.
  void waitFor(GameObject& instance) {
    InstanceContent* content = instanceOf(&instance);
    if (!content || !reading_.component) return;
    if (!waiting_) {
      waiting_ = std::make_shared<WaitingField>();
      waiting_->component = reading_.component;
      waiting_->base = reading_.base;
      waiting_->field = reading_.field->name;
      waiting_->value = *reading_.value;
    }
    if (content->waiting.empty() || content->waiting.back() != waiting_) content->waiting.push_back(waiting_);
  }

  // Reads one reference; false with an error when it names nothing. A reference into an
  // instance not built yet reads as null (`waited` set) and leaves the field waiting for it.
  bool readRef(const json& j, GameObject* base, GameObject*& out, const std::string& where, bool* waited = nullptr) {
    if (waited) *waited = false;
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string()) return bad(where + ": a reference must be an object path");
    GameObject* waitingFor = nullptr;
    out = resolve(j.get<std::string>(), base, waitingFor);
    if (!out && waitingFor) {
      if (reading_.field && reading_.field->required)
        return bad(where + ": \"" + j.get<std::string>() + "\" is inside " + waitingFor->path() +
                   ", an instance built only when it is first switched on; a required reference cannot wait");
      waitFor(*waitingFor);
      if (waited) *waited = true;
      return true;
    }
    if (!out) return bad(where + ": no object at \"" + j.get<std::string>() + "\"");
    return true;
  }

  bool applyFields(PendingComponent& p) {
    const TypeInfo& info = p.component->typeInfo();
    std::string at = p.object->path() + ": " + info.name;
    if (p.fields) {
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const FieldInfo* f = info.field(it.key());
        std::string where = at + "." + it.key();
        if (!f) return bad(where + ": no such field");
        reading_ = {p.component, p.object, f, &it.value()};
        waiting_ = nullptr;
        FieldValue v;
        if (!readValue(*f, it.value(), p.object, v, where)) return false;
        if (f->required && !waiting_) {
          bool missing = false;
          if (f->kind == FieldKind::Object || f->kind == FieldKind::Component) missing = !v.objects[0];
          for (GameObject* o : v.objects) missing = missing || (o == nullptr && f->kind != FieldKind::Calls);
          if (missing) return bad(where + ": a required reference is empty");
        }
        std::string err = f->set(*p.component, v);
        if (!err.empty()) return bad(where + ": " + err);
      }
    }
    for (const auto& f : info.fields)
      if (!p.overrides && f.required && (!p.fields || !p.fields->contains(f.name)))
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
      case FieldKind::Calls:
        if (!j.is_array()) return bad(where + ": " + expected);
        for (size_t k = 0; k < j.size(); ++k) {
          const json& e = j[k];
          std::string w = where + "[" + std::to_string(k) + "]";
          if (!e.is_object() || !e.contains("target") || !e.contains("call") || !e["call"].is_string())
            return bad(w + ": a call is {\"target\": PATH, \"call\": \"Class.operation\"}");
          PersistentCall call;
          GameObject* target = nullptr;
          bool waited = false;
          if (!readRef(e["target"], base, target, w, &waited)) return false;
          if (waited) continue;  // read again once its instance is built
          if (!target) return bad(w + ": a call needs a target");
          call.target = target;
          std::string c = e["call"].get<std::string>();
          auto dot = c.find('.');
          if (dot == std::string::npos) return bad(w + ": \"call\" must be \"Class.operation\"");
          call.className = c.substr(0, dot);
          call.operation = c.substr(dot + 1);
          // The argument is checked here, not at the click: a button that cannot pass it
          // would otherwise load and only fail in play.
          for (const char* kind : {"int", "float", "string", "bool"}) {
            if (!e.contains(kind)) continue;
            if (!call.argKind.empty()) return bad(w + ": a call takes one argument");
            const json& a = e[kind];
            call.argKind = kind;
            long long n = 0;
            double x = 0;
            if (call.argKind == "int" && !readInt(a, n)) return bad(w + ": \"int\" must be a whole number");
            if (call.argKind == "float" && !num(a, x)) return bad(w + ": \"float\" must be a number");
            if (call.argKind == "string" && !a.is_string()) return bad(w + ": \"string\" must be a string");
            if (call.argKind == "bool" && !a.is_boolean()) return bad(w + ": \"bool\" must be true or false");
            call.arg = a.is_string() ? a.get<std::string>() : a.dump();
          }
          if (call.className == "GameObject") {
            // A button may also show or hide an object, as a designer wires a close button.
            if (call.operation != "SetActive" || call.argKind != "bool" || !e["bool"].is_boolean())
              return bad(w + ": the only object call is \"GameObject.SetActive\" with \"bool\": true or false");
            v.calls.push_back(call);
            v.objects.push_back(target);
            continue;
          }
          const TypeInfo* t = engine_.registry().find(call.className);
          if (!t) return bad(w + ": unknown component \"" + call.className + "\"");
          const ActionInfo* a = t->action(call.operation);
          if (!a) return bad(w + ": " + call.className + " has no operation \"" + call.operation + "\"");
          if (!target->getComponent(call.className))
            return bad(w + ": \"" + target->path() + "\" has no " + call.className);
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

void InstanceContent::build(GameObject& owner) {
  Engine& engine = owner.engine();
  std::string path = (std::filesystem::path(sceneDir_) / file_).string();
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  size_t components = owner.components().size(), children = owner.childrenOwned().size();
  Builder b(engine, path, sceneDir_, true);
  bool ok = static_cast<bool>(in);
  std::string error = path + ": cannot read the instance file";
  try {
    json doc = ok ? json::parse(ss.str()) : json();
    ok = ok && b.runInstance(doc, owner, overrides_);
    if (ok)
      for (const auto& w : waiting) ok = ok && b.reread(w);
    if (!ok && !b.error().empty()) error = b.error();
  } catch (const json::exception& e) {
    ok = false;
    error = path + ": unreadable instance (" + jsonReason(e) + ")";
  }
  waiting.clear();
  if (ok) return;
  // The object stays as its entry made it, without the content that failed.
  engine.log().error(error);
  for (size_t k = children; k < owner.childrenOwned().size(); ++k) engine.destroy(*owner.childrenOwned()[k]);
  for (size_t k = components; k < owner.components().size(); ++k) engine.destroy(*owner.components()[k]);
}

SceneLoadResult buildSceneFromJson(Engine& engine, const std::string& text, const std::string& label,
                                   const std::string& sceneDir) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    SceneLoadResult r;
    r.error = label + ": malformed JSON at " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    return r;
  } catch (const json::exception& e) {
    // The parser reports a number too large for a double this way, with no position.
    SceneLoadResult r;
    r.error = label + ": unreadable JSON (" + jsonReason(e) + ")";
    return r;
  }
  Builder b(engine, label, sceneDir);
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SceneLoadResult r;
    r.error = path + ": cannot read the scene file";
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return buildSceneFromJson(engine, ss.str(), path, std::filesystem::path(path).parent_path().string());
}

bool loadSceneText(Engine& engine, const std::string& name, const std::string& text, std::string* error,
                   const std::string& sceneDir) {
  engine.setSceneBuilder([text, sceneDir](Engine& e, const std::string&, std::string& err) {
    SceneLoadResult r = buildSceneFromJson(e, text, "scene text", sceneDir);
    if (!r.ok) err = r.error;
    return r.ok;
  });
  return engine.loadSceneNow(name, error);
}

}  // namespace mh
