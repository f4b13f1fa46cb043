// The particle pool holds at most its limit however hard the emitters push, moves and ages
// what it holds, and lets go of an emitter's particles (and its memory) when the scene that
// held them goes.
#include "engine/render/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/shape.h"
#include "tests/engine/vehicle/truck_fixture.h"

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

// What spinning wheels throw takes the look of the ground: earth is the emitter's brown,
// snow white and ice a pale blue, however brown the emitter's own colour is.
TEST(ParticleSystem, WheelsThrowWhatTheGroundIsMadeOf) {
  struct Case {
    const char* name;
    float kind;  // a GroundKind number
    bool white;
  };
  for (const Case& k : {Case{"grass", 0, false}, Case{"snow", 3, true}, Case{"ice", 4, true}}) {
    SCOPED_TRACE(k.name);
    auto e = test::makeVehicleEngine();
    registerParticleComponents(e->registry());
    Heightfield& ground = test::addSlope(*e, 0, 0.02f);
    ground.bands = {{0, 150, k.kind}};
    ground.build();
    VehicleController& truck = test::addTruck(*e, "Truck", {0, 1.2f, 0});
    GameObject& spray = e->createObject("Spray", &truck.gameObject());
    auto* em = spray.addComponent<ParticleEmitter>();
    em->drive = "wheels";
    em->rate = 200;
    em->color = {0.27f, 0.19f, 0.12f, 1};
    ParticleSystem ps;
    truck.setScriptInput("throttle", 1);
    for (int f = 0; f < 90; ++f) {
      e->frame(1.0f / 60);
      ps.update(*e, 1.0f / 60);
    }
    ASSERT_GT(ps.pool().size(), 20u);
    Color mean{0, 0, 0, 0};
    for (const Particle& p : ps.pool().particles()) {
      mean.r += p.c0.r;
      mean.g += p.c0.g;
      mean.b += p.c0.b;
    }
    float n = static_cast<float>(ps.pool().size());
    mean = {mean.r / n, mean.g / n, mean.b / n, 1};
    if (k.white) {
      EXPECT_GT(mean.r, 0.7f);
      EXPECT_GE(mean.b, mean.r);  // cold, not warm
    } else {
      EXPECT_LT(mean.r, 0.5f);
      EXPECT_GT(mean.r, mean.b);  // earth
    }
  }
}

}  // namespace
}  // namespace mh
