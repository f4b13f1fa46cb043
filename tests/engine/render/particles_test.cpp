// The particle pool holds at most its limit however hard the emitters push, moves and ages
// what it holds, and lets go of an emitter's particles (and its memory) when the scene that
// held them goes.
#include "engine/render/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/shape.h"

namespace mh {
namespace {

TEST(ParticlePool, NeverHoldsMoreThanItsLimitAndForgetsTheDead) {
  ParticlePool pool(50);
  Particle p;
  p.life = 1;
  p.velocity = {0, 10, 0};
  p.gravity = 1;
  int accepted = 0;
  for (int i = 0; i < 120; ++i) accepted += pool.emit(p) ? 1 : 0;
  EXPECT_EQ(accepted, 50);
  EXPECT_EQ(pool.size(), 50u);
  EXPECT_LE(pool.capacity(), 50u);
  for (int i = 0; i < 10; ++i) pool.update(0.05f);  // half a second: risen, slowed by gravity, alive
  ASSERT_EQ(pool.size(), 50u);
  EXPECT_GT(pool.particles()[0].position.y, 3.0f);
  EXPECT_LT(pool.particles()[0].velocity.y, 6.0f);
  pool.update(0.6f);  // past their life
  EXPECT_EQ(pool.size(), 0u);
  EXPECT_TRUE(pool.emit(p));  // room again
}

struct ParticleWorld {
  Engine engine;
  Renderer* renderer;
  ParticleWorld() {
    registerShapeComponents(engine.registry());
    renderer = &engine.addSystem<Renderer>(engine);
    // Scene "Fx": a fountain far past what the pool holds and a burst; "Empty": nothing.
    engine.setSceneBuilder([](Engine& e, const std::string& name, std::string&) {
      if (name != "Fx") return true;
      GameObject& fountain = e.createObject("Fountain");
      auto* f = fountain.addComponent<ParticleEmitter>();
      f->rate = 10000;
      f->lifetime = 5;
      GameObject& burst = e.createObject("Burst");
      auto* b = burst.addComponent<ParticleEmitter>();
      b->drive = "burst";
      b->burst = 300;
      b->lifetime = 5;
      return true;
    });
  }
  const ParticlePool& pool() { return renderer->particles().pool(); }
};

TEST(ParticleSystem, ThePoolStaysBoundedAndIsFreedWhenTheSceneGoes) {
  ParticleWorld w;
  ASSERT_TRUE(w.engine.loadSceneNow("Fx"));
  w.engine.runFrames(120);  // two seconds of 10 000 a second
  EXPECT_EQ(w.pool().size(), w.pool().limit());
  EXPECT_LE(w.pool().capacity(), w.pool().limit());
  ASSERT_TRUE(w.engine.loadSceneNow("Empty"));
  EXPECT_EQ(w.pool().size(), 0u);
  EXPECT_EQ(w.pool().capacity(), 0u);  // the memory too, not only the count
  w.engine.runFrames(10);
  EXPECT_EQ(w.pool().size(), 0u);
}

TEST(ParticleSystem, ABurstFiresOnceEachTimeItIsSwitchedOn) {
  ParticleWorld w;
  GameObject& o = w.engine.createObject("Sparks");
  auto* e = o.addComponent<ParticleEmitter>();
  e->drive = "burst";
  e->burst = 40;
  e->lifetime = 10;
  w.engine.runFrames(1);
  EXPECT_EQ(w.pool().size(), 40u);
  w.engine.runFrames(30);  // still on: nothing more
  EXPECT_EQ(w.pool().size(), 40u);
  o.setActive(false);
  w.engine.runFrames(1);
  o.setActive(true);
  w.engine.runFrames(1);
  EXPECT_EQ(w.pool().size(), 80u);
  // Destroying the emitter takes its particles with it.
  w.engine.destroy(o);
  w.engine.runFrames(1);
  EXPECT_EQ(w.pool().size(), 0u);
}

TEST(ParticleEmitter, RefusesWhatItCannotDraw) {
  struct Case {
    const char* what;
    void (*spoil)(ParticleEmitter&);
  };
  const Case cases[] = {
      {"unknown drive", [](ParticleEmitter& e) { e.drive = "wheel"; }},
      {"negative rate", [](ParticleEmitter& e) { e.rate = -1; }},
      {"no lifetime", [](ParticleEmitter& e) { e.lifetime = 0; }},
      {"endless lifetime", [](ParticleEmitter& e) { e.lifetime = 1e9f; }},
      {"NaN speed", [](ParticleEmitter& e) { e.speed = std::nanf(""); }},
      {"huge burst", [](ParticleEmitter& e) { e.burst = 1000000; }},
  };
  ParticleWorld w;
  EXPECT_EQ(w.engine.createObject("Plain").addComponent<ParticleEmitter>()->validate(), "");
  for (const auto& c : cases) {
    auto* e = w.engine.createObject(c.what).addComponent<ParticleEmitter>();
    c.spoil(*e);
    EXPECT_NE(e->validate(), "") << c.what;
  }
}

}  // namespace
}  // namespace mh
