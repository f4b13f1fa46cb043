// Finding objects by tag goes through the engine's index by tag; what it finds, and in which
// order, must be what a walk of the whole scene finds (active objects, depth-first in scene
// order), whatever happened to the objects since: tags changed, objects switched off and on,
// moved under other parents, copied, destroyed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

using mh::Engine;
using mh::GameObject;

std::vector<GameObject*> walked(const Engine& e, const std::string& tag) {
  std::vector<GameObject*> out;
  e.forEachObject(
      [&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
      },
      true);
  return out;
}

void expectSameAsWalk(const Engine& e, const std::vector<std::string>& tags, const std::string& when) {
  for (const std::string& tag : tags) {
    std::vector<GameObject*> want = walked(e, tag);
    EXPECT_EQ(e.findObjectsWithTag(tag), want) << when << ", tag " << tag;
    EXPECT_EQ(e.findWithTag(tag), want.empty() ? nullptr : want.front()) << when << ", tag " << tag;
  }
}

// Looks up its own tag while it is being destroyed.
class LooksOnDestroy : public mh::Component {
 public:
  GameObject** out = nullptr;
  void onDestroy() override {
    if (out) *out = engine().findWithTag(gameObject().tag);
  }
};

TEST(TagIndex, FindsWhatAWalkOfTheSceneFinds) {
  struct Case {
    const char* name;
    void (*run)(Engine&);
  };
  const std::vector<std::string> tags{"Player", "anchor", "Untagged", "Nobody"};
  const std::vector<Case> cases{
      {"order across roots and down a tree",
       [](Engine& e) {
         GameObject& a = e.createObject("A");
         GameObject& b = e.createObject("B");
         GameObject& a1 = e.createObject("A1", &a);
         GameObject& a11 = e.createObject("A11", &a1);
         b.tag = "Player";  // tagged first, found last: the scene's order counts, not the tagging's
         a11.tag = "Player";
         a.tag = "Player";
         e.createObject("A2", &a).tag = "Player";
       }},
      {"retagging and switching off",
       [](Engine& e) {
         GameObject& a = e.createObject("A");
         GameObject& c = e.createObject("C", &a);
         c.tag = "anchor";
         c.tag = "Player";
         a.setActive(false);  // the child is inactive in the hierarchy
         GameObject& d = e.createObject("D");
         d.tag = "Player";
         d.setActive(false);
         d.tag = "anchor";  // tagged while inactive
         d.setActive(true);
         c.tag = "Untagged";
         a.setActive(true);
       }},
      {"moved under another parent",
       [](Engine& e) {
         GameObject& a = e.createObject("A");
         GameObject& b = e.createObject("B");
         GameObject& x = e.createObject("X", &b);
         GameObject& y = e.createObject("Y", &a);
         x.tag = "Player";
         y.tag = "Player";
         x.transform().setParent(&a);       // now after Y, under A
         y.transform().setParent(nullptr);  // now the last root
         b.setActive(false);
         x.transform().setParent(&b);  // inactive again
       }},
      {"copies and destroys",
       [](Engine& e) {
         GameObject& t = e.createObject("Template");
         t.tag = "anchor";
         e.createObject("Stake", &t).tag = "Player";
         GameObject& c1 = e.instantiate(t);
         e.instantiate(t, &c1);
         e.frame(1.0f / 60);
         e.destroy(c1);  // pending: gone from lookups at once, freed at the frame's end
         e.createObject("Late").tag = "anchor";
       }},
      {"more of one tag than an ordered pick pays for",
       [](Engine& e) {
         GameObject& root = e.createObject("Root");
         for (int i = 0; i < 40; ++i) {
           GameObject& o = e.createObject("o" + std::to_string(i), i % 3 ? &root : nullptr);
           o.tag = "Player";
           if (i % 7 == 0) o.setActive(false);
         }
       }},
  };
  for (const Case& c : cases) {
    Engine e;
    c.run(e);
    expectSameAsWalk(e, tags, c.name);
    e.frame(1.0f / 60);
    expectSameAsWalk(e, tags, std::string(c.name) + ", a frame later");
  }
}

TEST(TagIndex, StaysTrueThroughRandomChangesToTheScene) {
  const std::vector<std::string> tags{"Player", "anchor", "winchtag", "Untagged"};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Engine e;
    std::mt19937 rng(seed);
    std::vector<GameObject*> live;
    auto pick = [&]() -> GameObject* { return live.empty() ? nullptr : live[rng() % live.size()]; };
    for (int step = 0; step < 300; ++step) {
      GameObject* o = pick();
      switch (rng() % 8) {
        case 0:
        case 1:
          live.push_back(&e.createObject("o", rng() % 2 ? o : nullptr));
          break;
        case 2:
          if (o) o->tag = tags[rng() % tags.size()];
          break;
        case 3:
          if (o) o->setActive(!o->activeSelf());
          break;
        case 4:
          if (o) {
            GameObject* p = pick();
            bool below = false;  // never under its own subtree
            for (GameObject* q = p; q; q = q->parentObject()) below = below || q == o;
            if (!below) o->transform().setParent(p);
          }
          break;
        case 5:
          if (o && !o->destroyed()) live.push_back(&e.instantiate(*o));
          break;
        case 6:
          if (o && !o->destroyed()) e.destroy(*o);
          break;
        case 7:
          e.frame(1.0f / 60);
          // The frame freed what was destroyed: start again from what is left.
          live.clear();
          e.forEachObject([&](GameObject& g) { live.push_back(&g); });
          break;
      }
      expectSameAsWalk(e, tags, "seed " + std::to_string(seed) + ", step " + std::to_string(step));
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(TagIndex, ADyingObjectIsNoLongerFoundFromItsOwnDestroy) {
  Engine e;
  GameObject& a = e.createObject("A");
  a.tag = "anchor";
  GameObject* seen = &a;
  a.addComponent<LooksOnDestroy>()->out = &seen;
  e.destroy(a);
  e.frame(1.0f / 60);
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(e.findWithTag("anchor"), nullptr);
}

}  // namespace
