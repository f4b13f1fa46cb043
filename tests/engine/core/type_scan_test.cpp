// Finding components by type keeps its last scan until the scene changes; what it finds, and
// in which order, must be what a fresh walk of the scene finds (active and enabled components,
// depth-first in scene order, under roots not marked for destroy), whatever happened since: components added, switched
// off and on, destroyed, objects switched off, moved, copied and destroyed, also from inside a callback. And the
// every-frame hooks go only to classes that have them, in the order they were enabled.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

using mh::Component;
using mh::Engine;
using mh::GameObject;

class Marker : public Component {};
class OtherMarker : public Marker {};  // found by a scan for Marker too

// The walk a scan stands for, made afresh: active roots not marked for destroy, their active
// subtrees, the components there that are active and enabled.
template <class T>
std::vector<T*> walked(const Engine& e) {
  std::vector<T*> out;
  for (const auto& r : e.roots()) {
    if (!r->activeInHierarchy() || r->destroyed()) continue;
    for (T* c : r->getComponentsInChildren<T>(false))
      if (c->isActiveAndEnabled()) out.push_back(c);
  }
  return out;
}

void expectSameAsWalk(const Engine& e, const std::string& when) {
  std::vector<Marker*> want = walked<Marker>(e);
  EXPECT_EQ(e.findObjectsOfType<Marker>(), want) << when;
  EXPECT_EQ(e.findObjectOfType<Marker>(), want.empty() ? nullptr : want.front()) << when;
  EXPECT_EQ(e.findObjectsOfType<OtherMarker>(), walked<OtherMarker>(e)) << when;
}

TEST(TypeScan, StaysTrueThroughRandomChangesToTheScene) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Engine e;
    std::mt19937 rng(seed);
    std::vector<GameObject*> live;
    auto pick = [&]() -> GameObject* { return live.empty() ? nullptr : live[rng() % live.size()]; };
    auto pickMarker = [&](GameObject* o) -> Marker* {
      if (!o || o->components().empty()) return nullptr;
      return dynamic_cast<Marker*>(o->components()[rng() % o->components().size()].get());
    };
    for (int step = 0; step < 300; ++step) {
      GameObject* o = pick();
      switch (rng() % 10) {
        case 0:
          live.push_back(&e.createObject("o", rng() % 2 ? o : nullptr));
          break;
        case 1:
          if (o && !o->destroyed()) rng() % 2 ? (void)o->addComponent<Marker>() : (void)o->addComponent<OtherMarker>();
          break;
        case 2:
          if (Marker* m = pickMarker(o)) m->setEnabled(!m->enabled());
          break;
        case 3:
          if (Marker* m = pickMarker(o)) e.destroy(*m);
          break;
        case 4:
          if (o) o->setActive(!o->activeSelf());
          break;
        case 5:
          if (o) {
            GameObject* p = pick();
            bool below = false;  // never under its own subtree
            for (GameObject* q = p; q; q = q->parentObject()) below = below || q == o;
            if (!below) o->transform().setParent(p);
          }
          break;
        case 6:
          if (o && !o->destroyed()) live.push_back(&e.instantiate(*o));
          break;
        case 7:
          if (o && !o->destroyed()) e.destroy(*o);
          break;
        default:
          e.frame(1.0f / 60);
          // The frame freed what was destroyed: start again from what is left.
          live.clear();
          e.forEachObject([&](GameObject& g) { live.push_back(&g); });
          break;
      }
      expectSameAsWalk(e, "seed " + std::to_string(seed) + ", step " + std::to_string(step));
      if (testing::Test::HasFailure()) return;
    }
  }
}

// Scans from its own callbacks, in the middle of the change that calls them.
class ScansInCallbacks : public Marker {
 public:
  static inline std::vector<std::vector<Marker*>>* seen = nullptr;
  static inline std::vector<std::vector<Marker*>>* walks = nullptr;
  void look() {
    seen->push_back(engine().findObjectsOfType<Marker>());
    walks->push_back(walked<Marker>(engine()));
  }
  void onEnable() override { look(); }
  void onDisable() override { look(); }
  void onDestroy() override { look(); }
};

TEST(TypeScan, ACallbackInTheMiddleOfAChangeSeesTheSceneAsItIsThen) {
  Engine e;
  std::vector<std::vector<Marker*>> seen, walks;
  ScansInCallbacks::seen = &seen;
  ScansInCallbacks::walks = &walks;
  GameObject& a = e.createObject("A");
  a.addComponent<Marker>();
  GameObject& b = e.createObject("B", &a);
  b.addComponent<ScansInCallbacks>();
  b.addComponent<ScansInCallbacks>();
  a.setActive(false);  // each onDisable sees what a walk sees at that moment
  a.setActive(true);
  b.getComponent<ScansInCallbacks>()->setEnabled(false);
  e.destroy(b);
  e.frame(1.0f / 60);
  ASSERT_GE(seen.size(), 8u);
  EXPECT_EQ(seen, walks);
  EXPECT_EQ(e.findObjectsOfType<Marker>(), walked<Marker>(e));
  ScansInCallbacks::seen = ScansInCallbacks::walks = nullptr;
}

std::vector<std::string>* calls = nullptr;

class UpdateOnly : public Component {
 public:
  std::string tag;
  void update() override { calls->push_back(tag + ".update"); }
};
class LateOnly : public Component {
 public:
  std::string tag;
  void lateUpdate() override { calls->push_back(tag + ".late"); }
};
// Inherits its update from a base that has one: it has the hook too.
class UpdateAndLate : public UpdateOnly {
 public:
  Component* switchOff = nullptr;
  void update() override {
    UpdateOnly::update();
    if (switchOff) switchOff->setEnabled(false);
  }
  void lateUpdate() override { calls->push_back(tag + ".late"); }
};
class Inherits : public UpdateOnly {};
class NoHooks : public Component {};
class ForTheEye : public UpdateOnly {
 public:
  static void describe(mh::TypeBuilder<ForTheEye>& t) { t.looksOnly(); }
};

TEST(FrameHooks, GoToClassesThatHaveThemInTheOrderTheyWereEnabled) {
  std::vector<std::string> got;
  calls = &got;
  Engine e;
  GameObject& o = e.createObject("O");
  auto* a = o.addComponent<UpdateOnly>();
  a->tag = "a";
  auto* b = o.addComponent<LateOnly>();
  b->tag = "b";
  o.addComponent<NoHooks>();
  auto* c = o.addComponent<UpdateAndLate>();
  c->tag = "c";
  auto* d = o.addComponent<Inherits>();
  d->tag = "d";
  e.frame(1.0f / 60);
  EXPECT_EQ(got, (std::vector<std::string>{"a.update", "c.update", "d.update", "b.late", "c.late"}));

  // Switched off and on again: a goes to the end of the order. Switched off by c during the
  // update pass: d gets no update this frame.
  got.clear();
  a->setEnabled(false);
  a->setEnabled(true);
  c->switchOff = d;
  e.frame(1.0f / 60);
  EXPECT_EQ(got, (std::vector<std::string>{"c.update", "a.update", "b.late", "c.late"}));
  calls = nullptr;
}

// An engine nobody watches runs no per-frame hooks of looks-only classes; any other runs them.
TEST(FrameHooks, AnEngineNobodyWatchesSkipsLooksOnlyClasses) {
  for (bool skip : {false, true}) {
    std::vector<std::string> got;
    calls = &got;
    Engine e;
    e.skipLooks(skip);
    GameObject& o = e.createObject("O");
    o.addComponent<ForTheEye>()->tag = "eye";
    o.addComponent<UpdateOnly>()->tag = "a";
    e.frame(1.0f / 60);
    const std::vector<std::string> want =
        skip ? std::vector<std::string>{"a.update"} : std::vector<std::string>{"eye.update", "a.update"};
    EXPECT_EQ(got, want) << "skip " << skip;
    calls = nullptr;
  }
}

}  // namespace
