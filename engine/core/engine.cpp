#include "engine/core/engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/assert.h"

namespace mh {

// ---- Layers ----

Layers::Layers() { names_.push_back("Default"); }

int Layers::index(const std::string& name) {
  int i = find(name);
  if (i >= 0) return i;
  if (names_.size() >= 32) return -1;
  names_.push_back(name);
  return static_cast<int>(names_.size()) - 1;
}

int Layers::find(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

const std::string& Layers::name(int index) const {
  static const std::string none;
  if (index < 0 || index >= static_cast<int>(names_.size())) return none;
  return names_[static_cast<size_t>(index)];
}

unsigned Layers::mask(const std::vector<std::string>& names) {
  unsigned m = 0;
  for (const auto& n : names) {
    int i = index(n);
    if (i >= 0) m |= 1u << i;
  }
  return m;
}

// ---- Engine ----

Engine::Engine() = default;

Engine::~Engine() {
  // Nothing posted from now on runs; what waits is dropped while the scene still exists.
  mainQueue_.close();
  // Tear the scene down with the usual callbacks, so components release what they hold
  // (physics bodies, sounds) while the systems still exist.
  for (auto& r : roots_) r->keep_ = false;
  unloadScene();
  flushDestroys();
  routines_.clear();
  roots_.clear();
  ++sceneRevision_;
  // Systems go last-added first, as a class's members do: one may still call on a system
  // added before it while it shuts down (the window lets go of the renderer), and a system
  // already gone is no longer found.
  while (!systems_.empty()) {
    std::unique_ptr<EngineSystem> s = std::move(systems_.back());
    systems_.pop_back();
    std::erase_if(systemByType_, [&](const auto& entry) { return entry.second == s.get(); });
    s.reset();
  }
}

void Engine::missingSystem(const char* type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type, nullptr, nullptr, &status);
  std::fprintf(stderr,
               "engine invariant broken: no %s system in this engine: the host adds every system it runs with, "
               "in frame order (addEngineSystems), before anything asks\n",
               readable && status == 0 ? readable : type);
  std::abort();
}

void Engine::runFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) frame(dt);
}

void Engine::callHook(int list, void (Component::*hook)()) {
  // Components enabled during the pass join the end of the list and wait for the next pass.
  const std::vector<Component*>& run = hookLists_[list];
  size_t n = run.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = run[i];
    if (c && c->running_ && c->started_ && !c->destroyed_) (c->*hook)();
  }
}

void Engine::frame(float unscaledDt) {
  MH_ASSERT(!inFrame_, "frame() called from inside a frame");
  inFrame_ = true;
  // The cap is a whole number of physics steps, counted in double so that a capped frame
  // runs exactly that many.
  const double maxDelta = Time::kMaxSteps * static_cast<double>(Time::kFixedDeltaTime);
  // A NaN would stick in every clock for good; an endless frame is just a slow one.
  if (!(unscaledDt >= 0)) unscaledDt = 0;
  double capped = std::min(static_cast<double>(unscaledDt), maxDelta);
  if (std::isinf(unscaledDt)) unscaledDt = static_cast<float>(capped);
  double scaledPrecise = capped * time_.timeScale_;
  float scaled = static_cast<float>(scaledPrecise);
  time_.unscaledDeltaTime_ = unscaledDt;
  time_.deltaTime_ = scaled;
  time_.unscaledTime_ += unscaledDt;
  time_.time_ += scaledPrecise;
  ++time_.frameCount_;

  for (auto& s : systems_) s->beginFrame();
  mainQueue_.drain();

  time_.accumulator_ += scaledPrecise;
  const double fixed = Time::kFixedDeltaTime;
  while (time_.accumulator_ >= fixed - 1e-9) {
    time_.accumulator_ -= fixed;
    if (time_.accumulator_ < 0) time_.accumulator_ = 0;
    time_.inFixedStep_ = true;
    ++time_.fixedSteps_;
    for (auto& s : systems_) s->beginStep();
    callHook(0, &Component::fixedUpdate);
    for (auto& s : systems_) s->physicsStep(Time::kFixedDeltaTime);
    time_.inFixedStep_ = false;
  }

  runStarts();
  callHook(1, &Component::update);
  runStarts();
  runDelayedAndRoutines();
  runStarts();
  callHook(2, &Component::lateUpdate);
  runStarts();
  for (auto& s : systems_) s->render();

  flushDestroys();
  if (scenePending_) {
    scenePending_ = false;
    std::string err;
    if (!doLoadScene(pendingScene_, err)) log_.error(err);
  }
  compactRunning();
  for (auto& s : systems_) s->endFrame();
  inFrame_ = false;
}

void Engine::compactRunning() {
  if (!runningDirty_) return;
  for (int list = 0; list < 3; ++list) {
    std::vector<Component*>& run = hookLists_[list];
    size_t w = 0;
    for (size_t r = 0; r < run.size(); ++r) {
      if (!run[r]) continue;
      run[w] = run[r];
      run[w]->hookIndex_[list] = w;
      ++w;
    }
    run.resize(w);
  }
  runningDirty_ = false;
}

void Engine::runStarts() {
  // start() may enable more components; they join the queue and start in this pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || c->destroyed_ || !c->running_) continue;
    c->started_ = true;
    c->start();
  }
  startQueue_.clear();
}

// ---- lifecycle ----

void Engine::enableComponent(Component& c) {
  if (c.running_ || c.destroyed_) return;
  c.running_ = true;
  c.hookMask_ = skipLooks_ && c.type_->looksOnly ? 0u : c.type_->hooks;
  for (int list = 0; list < 3; ++list)
    if (c.hookMask_ & (1u << list)) {
      c.hookIndex_[list] = hookLists_[list].size();
      hookLists_[list].push_back(&c);
    }
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
  c.onEnable();
}

void Engine::disableComponent(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  for (int list = 0; list < 3; ++list)
    if (c.hookMask_ & (1u << list)) {
      std::vector<Component*>& run = hookLists_[list];
      MH_ASSERT(c.hookIndex_[list] < run.size() && run[c.hookIndex_[list]] == &c, "hook list out of step");
      run[c.hookIndex_[list]] = nullptr;
      runningDirty_ = true;
    }
  if (c.startQueued_) {
    for (auto& q : startQueue_)
      if (q == &c) q = nullptr;
    c.startQueued_ = false;
  }
  c.onDisable();
}

void Engine::activateTree(GameObject& obj) {
  if (obj.destroyPending_ && !obj.activeInHierarchy_) return;
  if (obj.deferred_) {
    // Built before the object counts as active, so what it adds is made as a scene's objects
    // are (no awake on creation); the loop below wakes and enables it with the object.
    std::unique_ptr<DeferredContent> content = std::move(obj.deferred_);
    beginBuild();
    content->build(obj);
    --buildDepth_;
    if (obj.destroyPending_) return;
  }
  obj.activeInHierarchy_ = true;
  ++sceneRevision_;
  // Index loops: awake may add components to this very object.
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->awake();
      if (!obj.activeInHierarchy_) return;  // awake switched its own object off
    }
    if (c->enabled_) enableComponent(*c);
    if (!obj.activeInHierarchy_) return;
  }
  for (size_t i = 0; i < obj.children_.size(); ++i) {
    GameObject& ch = *obj.children_[i];
    if (ch.activeSelf_ && !ch.activeInHierarchy_) activateTree(ch);
    if (!obj.activeInHierarchy_) return;
  }
}

void Engine::deactivateTree(GameObject& obj) {
  if (!obj.activeInHierarchy_) return;
  obj.activeInHierarchy_ = false;
  ++sceneRevision_;
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    stopRoutines(*c);
    disableComponent(*c);
  }
  for (size_t i = 0; i < obj.children_.size(); ++i) deactivateTree(*obj.children_[i]);
}

void Engine::componentAdded(Component& c) {
  if (building()) return;
  GameObject& o = c.gameObject();
  if (!o.activeInHierarchy_) return;
  c.awoken_ = true;
  c.awake();
  if (c.enabled_ && o.activeInHierarchy_ && !c.destroyed_) enableComponent(c);
}

void Engine::componentEnabledChanged(Component& c) {
  if (building() || c.destroyed_) return;
  if (!c.gameObject().activeInHierarchy_ || !c.awoken_) return;
  if (c.enabled_)
    enableComponent(c);
  else
    disableComponent(c);
}

// ---- objects ----

GameObject& Engine::createObject(const std::string& name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, name);
  GameObject& ref = *obj;
  ref.parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(obj));
  else
    roots_.push_back(std::move(obj));
  if (building())
    ref.activeInHierarchy_ = false;
  else
    ref.activeInHierarchy_ = !parent || parent->activeInHierarchy_;
  ++sceneRevision_;
  return ref;
}

void Engine::beginBuild() { ++buildDepth_; }

void Engine::endBuild(const std::vector<GameObject*>& newRoots) {
  MH_ASSERT(buildDepth_ > 0, "endBuild without beginBuild");
  for (GameObject* r : newRoots) buildRoots_.push_back(r);
  if (--buildDepth_ > 0) return;
  std::vector<GameObject*> todo;
  todo.swap(buildRoots_);
  // Every object of the build is created and enabled before any start runs (starts run
  // in the frame's first-frame phase).
  for (GameObject* r : todo) {
    bool parentActive = !r->parent_ || r->parent_->activeInHierarchy_;
    if (r->activeSelf_ && parentActive && !r->destroyPending_) activateTree(*r);
  }
}

namespace {

void cloneTree(Engine& e, const GameObject& src, GameObject* parent, bool isRoot,
               std::unordered_map<const GameObject*, GameObject*>& map,
               std::vector<std::pair<const Component*, Component*>>& comps) {
  GameObject& dst = e.createObject(isRoot ? src.name + "(Clone)" : src.name, parent);
  map[&src] = &dst;
  dst.tag = src.tag;
  dst.layer = src.layer;
  dst.setActive(src.activeSelf());
  dst.transform().setLocalPosition(src.transform().localPosition());
  dst.transform().setLocalRotation(src.transform().localRotation());
  dst.transform().setLocalScale(src.transform().localScale());
  for (const auto& c : src.components()) {
    if (c->destroyed() || !c->typeInfo().create) continue;
    Component* copy = dst.addComponent(c->typeInfo());
    copy->setEnabled(c->enabled());
    comps.emplace_back(c.get(), copy);
  }
  for (const auto& ch : src.childrenOwned())
    if (!ch->destroyed()) cloneTree(e, *ch, &dst, false, map, comps);
}

}  // namespace

GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
  return instantiateImpl(original, parent, nullptr, nullptr);
}

GameObject& Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  return instantiateImpl(original, parent, &position, &rotation);
}

GameObject& Engine::instantiateImpl(const GameObject& original, GameObject* parent, const Vec3* position,
                                    const Quat* rotation) {
  beginBuild();
  std::unordered_map<const GameObject*, GameObject*> map;
  std::vector<std::pair<const Component*, Component*>> comps;
  cloneTree(*this, original, parent, true, map, comps);
  GameObject& root = *map[&original];
  for (auto& [src, dst] : comps) {
    for (const auto& f : src->typeInfo().fields) {
      FieldValue v = f.get(*src);
      for (auto& o : v.objects)
        if (auto it = map.find(o); it != map.end()) o = it->second;
      std::string err = f.set(*dst, v);
      if (!err.empty())
        log_.error("instantiate " + original.name + ": " + dst->className() + "." + f.name + ": " + err);
    }
  }
  if (position) root.transform().setPosition(*position);
  if (rotation) root.transform().setRotation(*rotation);
  endBuild({&root});
  return root;
}

void Engine::destroy(GameObject& obj) {
  if (obj.destroyPending_) return;
  obj.destroyPending_ = true;
  ++sceneRevision_;
  destroyQueue_.push_back(&obj);
}

void Engine::destroy(Component& c) {
  if (c.destroyPending_) return;
  // When its object goes too, the object's pass takes the component; queuing it as well
  // would leave a pointer into an object that pass frees.
  for (GameObject* o = &c.gameObject(); o; o = o->parent_)
    if (o->destroyPending_) return;
  c.destroyPending_ = true;
  componentDestroyQueue_.push_back(&c);
}

void Engine::flushDestroys() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      // Skip components whose object goes too; that pass takes them.
      bool objectGoes = false;
      for (GameObject* o = &c->gameObject(); o; o = o->parent_)
        if (o->destroyPending_) objectGoes = true;
      if (!objectGoes) destroyComponentNow(*c);
    }
    std::vector<GameObject*> objs;
    objs.swap(destroyQueue_);
    std::vector<GameObject*> tops;
    for (GameObject* o : objs) {
      bool ancestorGoes = false;
      for (GameObject* p = o->parent_; p; p = p->parent_)
        if (p->destroyPending_) ancestorGoes = true;
      if (!ancestorGoes) tops.push_back(o);
    }
    // Every subtree of this pass is marked before any callback runs: an onDestroy that destroys
    // something under a later top (or on its own object) must not queue a pointer that this
    // pass is about to free.
    for (GameObject* o : tops) markSubtree(*o);
    for (GameObject* o : tops) destroyNow(*o);
    releaseObjects(tops);
  }
  purgeRoutines();
}

void Engine::destroyComponentNow(Component& c) {
  stopRoutines(c);
  disableComponent(c);
  if (c.awoken_ && !c.destroyed_) {
    c.destroyed_ = true;
    ++sceneRevision_;
    c.onDestroy();
  }
  c.destroyed_ = true;
  ++sceneRevision_;
  GameObject& o = c.gameObject();
  for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
    if (it->get() == &c) {
      purgeRoutines();
      o.components_.erase(it);
      ++sceneRevision_;
      break;
    }
}

void Engine::destroyNow(GameObject& obj) {
  // Mark the subtree first so lookups made by onDisable / onDestroy no longer see it.
  std::vector<GameObject*> all;
  std::function<void(GameObject&)> collect = [&](GameObject& g) {
    g.destroyPending_ = true;
    all.push_back(&g);
    for (auto& ch : g.children_) collect(*ch);
  };
  collect(obj);
  ++sceneRevision_;
  if (obj.activeInHierarchy_) deactivateTree(obj);
  for (GameObject* g : all)
    // By index: an onDestroy may still add a component to its object.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        ++sceneRevision_;
        c->onDestroy();
      }
      c->destroyed_ = true;
      ++sceneRevision_;
      stopRoutines(*c);
    }
  for (GameObject* g : all)
    for (auto& s : systems_) s->objectDestroyed(*g);
}

void Engine::markSubtree(GameObject& obj) {
  obj.destroyPending_ = true;
  ++sceneRevision_;
  for (auto& ch : obj.children_) markSubtree(*ch);
}

// Takes a pass's destroyed subtrees out of their parents' lists and frees them: one sweep per
// list, so taking down a scene of many roots costs in step with its size, not its square.
void Engine::releaseObjects(const std::vector<GameObject*>& gone) {
  if (gone.empty()) return;
  std::unordered_set<const GameObject*> dying(gone.begin(), gone.end());
  std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
  std::unordered_set<const GameObject*> parents;
  for (GameObject* g : gone) {
    if (!g->parent_)
      parents.insert(nullptr);
    else if (parents.insert(g->parent_).second)
      lists.push_back(&g->parent_->children_);
  }
  if (parents.contains(nullptr)) lists.push_back(&roots_);
  std::vector<std::unique_ptr<GameObject>> freed;
  freed.reserve(gone.size());
  for (auto* list : lists) {
    auto keep = list->begin();
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (dying.contains(it->get()))
        freed.push_back(std::move(*it));
      else
        *keep++ = std::move(*it);  // a unique_ptr moved onto itself stays as it was
    }
    list->erase(keep, list->end());
  }
  ++sceneRevision_;
  // Freed only once every list is whole again: a destructor never sees a half-swept list.
  freed.clear();
  ++sceneRevision_;
  purgeRoutines();
}

// ---- lookups ----

namespace {

GameObject* findByName(GameObject& o, const std::string& name) {
  if (!o.activeInHierarchy() || o.destroyed()) return nullptr;
  if (o.name == name) return &o;
  for (const auto& ch : o.childrenOwned())
    if (GameObject* g = findByName(*ch, name)) return g;
  return nullptr;
}

void walk(GameObject& o, const std::function<void(GameObject&)>& fn, bool activeOnly) {
  if (o.destroyed()) return;
  if (activeOnly && !o.activeInHierarchy()) return;
  fn(o);
  for (size_t i = 0; i < o.childrenOwned().size(); ++i) walk(*o.childrenOwned()[i], fn, activeOnly);
}

}  // namespace

void Engine::forEachObject(const std::function<void(GameObject&)>& fn, bool activeOnly) const {
  for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i], fn, activeOnly);
}

GameObject* Engine::findPath(const std::string& path) const {
  std::string p = path;
  if (!p.empty() && p[0] == '/') p = p.substr(1);
  if (p.empty()) return nullptr;
  auto slash = p.find('/');
  std::string head = p.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->destroyed() || r->name != head) continue;
    if (slash == std::string::npos) return r.get();
    if (GameObject* g = r->transform().find(p.substr(slash + 1))) return g;
  }
  return nullptr;
}

GameObject* Engine::find(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') != std::string::npos) {
    // A path: every object on it must be active, as a component engine's find by path.
    std::string p = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
    size_t start = 0;
    const std::vector<std::unique_ptr<GameObject>>* level = &roots_;
    GameObject* cur = nullptr;
    while (start <= p.size()) {
      size_t end = p.find('/', start);
      std::string part = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
      GameObject* next = nullptr;
      for (const auto& o : *level)
        if (!o->destroyed() && o->activeInHierarchy() && o->name == part) {
          next = o.get();
          break;
        }
      if (!next) return nullptr;
      cur = next;
      level = &cur->childrenOwned();
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return cur;
  }
  for (const auto& r : roots_)
    if (GameObject* g = findByName(*r, nameOrPath)) return g;
  return nullptr;
}

// ---- the tag index ----

void Engine::tagAdded(GameObject& obj) {
  if (obj.tag.value_ == "Untagged") return;
  auto& list = tagged_[obj.tag.value_];
  obj.tag.slot_ = list.size();
  list.push_back(&obj);
}

void Engine::tagRemoved(GameObject& obj) {
  if (obj.tag.value_ == "Untagged") return;
  auto it = tagged_.find(obj.tag.value_);
  MH_ASSERT(it != tagged_.end() && obj.tag.slot_ < it->second.size() && it->second[obj.tag.slot_] == &obj,
            "tag index out of step");
  auto& list = it->second;
  GameObject* last = list.back();
  list[obj.tag.slot_] = last;
  last->tag.slot_ = obj.tag.slot_;
  list.pop_back();
  if (list.empty()) tagged_.erase(it);
}

namespace {

// The place of an object among its siblings (the roots for a root).
size_t siblingIndex(const GameObject& o, const std::vector<std::unique_ptr<GameObject>>& roots) {
  const auto& list = o.parentObject() ? o.parentObject()->childrenOwned() : roots;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &o) return i;
  return list.size();
}

// True when a comes before b in a depth-first walk of the scene (a parent before its children).
bool sceneBefore(const GameObject* a, const GameObject* b, const std::vector<std::unique_ptr<GameObject>>& roots) {
  std::vector<const GameObject*> ca, cb;  // root first
  for (const GameObject* o = a; o; o = o->parentObject()) ca.push_back(o);
  for (const GameObject* o = b; o; o = o->parentObject()) cb.push_back(o);
  std::reverse(ca.begin(), ca.end());
  std::reverse(cb.begin(), cb.end());
  size_t n = std::min(ca.size(), cb.size());
  for (size_t i = 0; i < n; ++i)
    if (ca[i] != cb[i]) return siblingIndex(*ca[i], roots) < siblingIndex(*cb[i], roots);
  return ca.size() < cb.size();
}

// Above this many active objects of one tag, ordering them costs more than walking the scene.
constexpr size_t kOrderedByWalk = 16;

}  // namespace

// The objects of a tag a walk of the scene sees, in no order: active in the hierarchy, and
// neither they nor an ancestor waiting to be destroyed (a walk does not go below one).
std::vector<GameObject*> Engine::activeTagged(const std::string& tag) const {
  std::vector<GameObject*> out;
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return out;
  for (GameObject* o : it->second) {
    if (!o->activeInHierarchy()) continue;
    bool dying = false;
    for (const GameObject* a = o; a && !dying; a = a->parentObject()) dying = a->destroyed();
    if (!dying) out.push_back(o);
  }
  return out;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
  if (tag != "Untagged") {
    std::vector<GameObject*> live = activeTagged(tag);
    if (live.size() <= kOrderedByWalk) {
      GameObject* first = nullptr;
      for (GameObject* o : live)
        if (!first || sceneBefore(o, first, roots_)) first = o;
      return first;
    }
  }
  GameObject* found = nullptr;
  forEachObject(
      [&](GameObject& o) {
        if (!found && o.tag == tag) found = &o;
      },
      true);
  return found;
}

std::vector<GameObject*> Engine::findObjectsWithTag(const std::string& tag) const {
  if (tag != "Untagged") {
    std::vector<GameObject*> live = activeTagged(tag);
    if (live.size() <= kOrderedByWalk) {
      std::sort(live.begin(), live.end(),
                [&](const GameObject* a, const GameObject* b) { return sceneBefore(a, b, roots_); });
      return live;
    }
  }
  std::vector<GameObject*> out;
  forEachObject(
      [&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
      },
      true);
  return out;
}

Component* Engine::findComponentByClass(const std::string& className) const {
  Component* enabled = nullptr;
  Component* any = nullptr;
  forEachObject(
      [&](GameObject& o) {
        if (enabled) return;
        for (const auto& c : o.components()) {
          if (c->destroyed() || c->className() != className) continue;
          if (c->enabled()) {
            enabled = c.get();
            return;
          }
          if (!any) any = c.get();
        }
      },
      true);
  return enabled ? enabled : any;
}

// ---- scenes ----

void Engine::loadScene(const std::string& name) {
  pendingScene_ = name;
  scenePending_ = true;
}

bool Engine::loadSceneNow(const std::string& name, std::string* error) {
  MH_ASSERT(!inFrame_, "loadSceneNow inside a frame: use loadScene, which loads at the end of the frame");
  std::string err;
  bool ok = doLoadScene(name, err);
  if (!ok) {
    log_.error(err);
    if (error) *error = err;
  }
  return ok;
}

void Engine::unloadScene() {
  std::vector<GameObject*> old;
  for (auto& r : roots_)
    if (!r->keep_) old.push_back(r.get());
  // Everything of the old scene is disabled first, then destroyed.
  for (GameObject* o : old)
    if (o->activeInHierarchy_) deactivateTree(*o);
  for (GameObject* o : old) destroy(*o);
  flushDestroys();
}

bool Engine::doLoadScene(const std::string& name, std::string& error) {
  if (!sceneBuilder_) {
    error = "cannot load scene \"" + name + "\": no scene builder is set";
    sceneError_ = error;
    return false;
  }
  size_t before = roots_.size();
  std::vector<GameObject*> oldRoots;
  for (auto& r : roots_) oldRoots.push_back(r.get());
  beginBuild();
  bool ok = sceneBuilder_(*this, name, error);
  std::vector<GameObject*> fresh;
  for (size_t i = before; i < roots_.size(); ++i) fresh.push_back(roots_[i].get());
  if (!ok) {
    // Nothing of a broken scene is kept; its objects were never created or enabled.
    --buildDepth_;
    buildRoots_.clear();
    // Only the new roots go: an old one may be inactive and waiting for its own destroy,
    // which still has to run (and still holds it in the queue).
    for (GameObject* f : fresh) f->destroyPending_ = true;
    roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(before), roots_.end());
    ++sceneRevision_;
    sceneError_ = error;
    return false;
  }
  // The old scene goes before the new one is created and enabled.
  for (GameObject* o : oldRoots)
    if (!o->keep_) {
      if (o->activeInHierarchy_) deactivateTree(*o);
    }
  for (GameObject* o : oldRoots)
    if (!o->keep_) destroy(*o);
  flushDestroys();
  sceneName_ = name;
  ++sceneLoads_;
  sceneError_.clear();
  endBuild(fresh);
  return true;
}

// ---- delayed calls and routines ----

void Engine::invoke(Component& c, const std::string& operation, float seconds) {
  const ActionInfo* a = c.typeInfo().action(operation);
  if (!a || a->arg != ArgKind::None) {
    log_.error("invoke: " + c.className() + " has no operation \"" + operation + "\" without arguments");
    return;
  }
  delayed_.push_back({&c, operation, time_.time_ + std::max(0.0f, seconds), ++invokeSeq_});
}

bool Engine::isInvoking(const Component& c, const std::string& operation) const {
  for (const auto& d : delayed_)
    if (d.target.get() == &c && d.operation == operation && !c.destroyed_) return true;
  return false;
}

void Engine::cancelInvoke(const Component& c) {
  delayed_.erase(
      std::remove_if(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) { return d.target.get() == &c; }),
      delayed_.end());
}

void Engine::scheduleRoutine(RunningRoutine& r) {
  auto& p = r.routine.promise();
  r.resumeFrame = time_.frameCount_ + 1;
  r.due = p.waitFrame ? 0 : time_.time_ + p.waitSeconds;
}

void Engine::startRoutine(Component& c, Routine routine) {
  if (!routine.valid()) return;
  if (!c.gameObject().activeInHierarchy() || c.destroyed_) {
    log_.error("routine of " + c.className() + " on \"" + c.gameObject().name +
               "\" not started: its object is inactive");
    return;
  }
  auto entry = std::make_unique<RunningRoutine>();
  entry->owner = &c;
  entry->routine = std::move(routine);
  RunningRoutine* raw = entry.get();
  routines_.push_back(std::move(entry));
  raw->routine.resume();  // runs to its first wait now
  if (raw->routine.done())
    raw->stopped = true;
  else
    scheduleRoutine(*raw);
}

void Engine::stopRoutines(const Component& c) {
  for (auto& r : routines_)
    if (r->owner.get() == &c) r->stopped = true;
}

void Engine::purgeRoutines() {
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RunningRoutine>& r) { return r->stopped; }),
                  routines_.end());
}

void Engine::runDelayedAndRoutines() {
  const double now = time_.time_ + 1e-9;
  std::vector<DelayedCall> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(),
            [](const DelayedCall& a, const DelayedCall& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& d : due) {
    // Never on a destroyed component, nor on one freed since (its handle reads absent).
    Component* target = d.target.get();
    if (!target || target->destroyed_) continue;
    callAction(*target, d.operation);
  }

  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RunningRoutine* r = routines_[i].get();
    if (r->stopped) continue;
    Component* owner = r->owner.get();
    if (!owner || owner->destroyed_ || !owner->gameObject().activeInHierarchy()) {
      r->stopped = true;
      continue;
    }
    if (time_.frameCount_ < r->resumeFrame || time_.time_ + 1e-9 < r->due) continue;
    r->routine.resume();
    if (r->routine.done())
      r->stopped = true;
    else
      scheduleRoutine(*r);
  }
  purgeRoutines();
}

bool Engine::callAction(Component& c, const std::string& operation, const FieldValue* arg) {
  const ActionInfo* a = c.typeInfo().action(operation);
  if (!a) {
    log_.error(c.className() + " has no operation \"" + operation + "\"");
    return false;
  }
  a->call(c, arg);
  return true;
}

}  // namespace mh
