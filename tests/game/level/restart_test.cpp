// RESTART after some play gives the level exactly as a fresh start of it does: every object of
// the scene in the same place of the tree, switched on or off alike, at the same pose bit for
// bit, every component's fields (numbers, texts, references by path) the same, and so every
// text and bar the player sees; and the level's stored values read the same.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "app/headless_driver.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/level/InputManager_.h"
#include "game/shell/keys.h"

namespace {

std::string bits(float f) {
  unsigned u;
  std::memcpy(&u, &f, sizeof u);
  return std::to_string(u);
}

std::string describe(const mh::FieldValue& v) {
  std::ostringstream o;
  o << v.b << '|' << v.i << '|' << v.f << '|' << v.s << '|' << bits(v.v.x) << ',' << bits(v.v.y) << ',' << bits(v.v.z)
    << '|' << v.c.r << ',' << v.c.g << ',' << v.c.b << ',' << v.c.a << '|';
  for (double n : v.nums) o << n << ',';
  for (const auto& s : v.strs) o << s << ',';
  for (const auto& p : v.vecs) o << bits(p.x) << ' ' << bits(p.y) << ' ' << bits(p.z) << ',';
  for (const mh::GameObject* g : v.objects) o << (g ? g->path() : "null") << ',';
  return o.str();
}

// The whole scene: one line an object (path, switches, pose) and one a component field. The
// object's id and the engine's clocks are left out: they count since the game's launch.
std::map<std::string, std::string> sceneState(mh::Engine& e) {
  std::map<std::string, std::string> out;
  std::map<std::string, int> seen;  // objects of the same path numbered in scene order
  e.forEachObject([&](mh::GameObject& g) {
    if (g.destroyed()) return;
    std::string path = g.path();
    path += "#" + std::to_string(seen[path]++);
    const mh::Vec3 p = g.transform().position();
    const mh::Quat q = g.transform().rotation();
    out[path] = std::string(g.activeSelf() ? "on " : "off ") + (g.activeInHierarchy() ? "shown " : "hidden ") +
                g.tag.str() + " " + bits(p.x) + " " + bits(p.y) + " " + bits(p.z) + " " + bits(q.x) + " " + bits(q.y) +
                " " + bits(q.z) + " " + bits(q.w);
    std::map<std::string, int> sameClass;
    for (const auto& c : g.components()) {
      if (c->destroyed()) continue;
      std::string at = path + "/" + c->className() + "#" + std::to_string(sameClass[c->className()]++);
      out[at] = c->enabled() ? "enabled" : "disabled";
      for (const auto& f : c->typeInfo().fields) out[at + "." + f.name] = describe(f.get(*c));
    }
  });
  return out;
}

std::map<std::string, std::string> levelKeys(mh::HeadlessDriver& d, int level) {
  std::map<std::string, std::string> out;
  for (const auto& r : d.prefs().records()) {
    // What the level start reads and writes: the level's own keys and the truck's.
    if (r.key.find(std::to_string(level)) == std::string::npos && r.key.find("Car") == std::string::npos) continue;
    std::ostringstream o;
    std::visit([&](const auto& v) { o << v; }, r.value);
    out[r.key] = o.str();
  }
  return out;
}

void expectSame(const std::map<std::string, std::string>& fresh, const std::map<std::string, std::string>& again,
                const std::string& what) {
  int shown = 0;
  for (const auto& [key, value] : fresh) {
    auto it = again.find(key);
    if (it == again.end()) {
      ADD_FAILURE() << what << ": " << key << " is gone after RESTART";
    } else if (it->second != value) {
      ADD_FAILURE() << what << ": " << key << " is " << it->second << " after RESTART, " << value << " fresh";
    } else {
      continue;
    }
    if (++shown >= 10) return;
  }
  for (const auto& [key, value] : again)
    if (!fresh.count(key) && ++shown < 10) ADD_FAILURE() << what << ": " << key << " is new after RESTART";
}

TEST(Restart, GivesTheLevelAsAFreshStartOfItDoes) {
  for (int level : {0, 12}) {
    SCOPED_TRACE(level);
    auto start = [&](mh::HeadlessDriver& d) {
      d.prefs().setInt(game::keys::CurLev.text, level);
      d.prefs().setInt(game::keys::HighLev.text, level);
      d.prefs().setInt(game::keys::ghost.text, 0);
    };
    mh::HeadlessDriver fresh(game::hooks());
    start(fresh);
    std::string error;
    ASSERT_TRUE(fresh.load("Game", &error)) << error;
    fresh.frames(2);

    // The same start, then half a minute of driving (the truck moved, the clock ran, panels
    // changed), then RESTART as the level-failed panel's button does it.
    mh::HeadlessDriver played(game::hooks());
    start(played);
    ASSERT_TRUE(played.load("Game", &error)) << error;
    auto* truck = played.engine().findObjectOfType<mh::VehicleController>();
    ASSERT_NE(truck, nullptr);
    truck->setScriptInput("throttle", 1);
    truck->setScriptInput("steer", 0.4f);
    played.seconds(30);
    ASSERT_GT(mh::distance(truck->transform().position(),
                           fresh.engine().findObjectOfType<mh::VehicleController>()->transform().position()),
              5.0f)
        << "the drive did not move the truck";
    ASSERT_NE(game::InputManager_::im, nullptr);
    game::InputManager_::im->Restart_();
    game::InputManager_::im->RestartScene();
    played.frames(1);  // the level goes and comes back at this frame's end
    played.frames(2);

    const auto want = sceneState(fresh.engine());
    ASSERT_GT(want.size(), 500u) << "the level's scene was not read";
    expectSame(want, sceneState(played.engine()), "scene");
    expectSame(levelKeys(fresh, level), levelKeys(played, level), "store");
  }
}

}  // namespace
