// What the physics layer costs over Bullet itself: one truck on a 257 x 257 heightfield with
// 200 static rocks, stepped through the engine and as a bare Bullet world with the same
// bodies driven the same way (all wheels on the engine curve up to top speed, split between
// the axles by the weight on each, rolling resistance and air drag); one ray cast against that scene; and how the step
// grows with the truck count. BM_MatchedMotion drives both from the same start and fails unless they end within a
// centimetre of each other, so the ratio compares the same motion.
//
// A truck left to drive runs off the 256 m ground within a thousand steps and then falls
// for the rest of the run, which measures nothing a player sees. So every kLap steps the
// trucks go back to where they started, at rest, with the clock stopped: the timed steps
// are trucks settling, pulling away and rolling along the rock-free lane. The wheels_down
// counter (wheels touching the ground at the end of each lap, per truck) shows they stayed
// on the ground.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controller.h"

namespace {

using namespace mh;

constexpr int kRes = 257;
constexpr float kSize = 256;
constexpr int kLap = 600;  // ten seconds of driving: about 100 m, well inside the ground

struct Rock {
  Vec3 pos;
  Vec3 size;
};

std::vector<Rock> rocks() {
  std::vector<Rock> out;
  for (int i = 0; i < 200; ++i) {
    float x = static_cast<float>((i * 37) % 200) - 100, z = static_cast<float>((i * 91) % 200) - 100;
    if (std::fabs(x) < 6) x += 12;  // keep the trucks' lane clear
    out.push_back({{x, 0.5f, z}, {1.5f, 1.0f, 1.5f}});
  }
  return out;
}

struct EngineScene {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::vector<VehicleController*> trucks;
  std::vector<std::pair<Vec3, Quat>> starts;
  Heightfield* ground = nullptr;

  explicit EngineScene(int truckCount) {
    Engine& e = *engine;
    e.addSystem<PhysicsWorld>(e);
    registerPhysicsComponents(e.registry());
    registerVehicleComponents(e.registry());
    GameObject& g = e.createObject("Ground");
    g.transform().setPosition({-kSize / 2, 0, -kSize / 2});
    ground = g.addComponent<Heightfield>();
    ground->resolution = kRes;
    ground->size = {kSize, 1, kSize};
    ground->roughness = 0.2f;
    ground->build();
    for (const Rock& r : rocks()) {
      GameObject& o = e.createObject("Rock");
      o.transform().setPosition({r.pos.x, ground->heightAt(r.pos.x, r.pos.z) + 0.3f, r.pos.z});
      o.addComponent<BoxCollider>()->size = r.size;
    }
    for (int k = 0; k < truckCount; ++k) {
      float x = static_cast<float>(k) * 5 - 2.5f * static_cast<float>(truckCount - 1);
      GameObject& t = e.createObject("Truck");
      t.transform().setPosition({x, ground->heightAt(x, -80) + 1.2f, -80});
      GameObject& body = e.createObject("Body", &t);
      body.transform().setLocalPosition({0, 0.35f, 0});
      body.addComponent<BoxCollider>()->size = {2.2f, 1, 4.6f};
      t.addComponent<Rigidbody>();
      auto* vc = t.addComponent<VehicleController>();
      for (int w = 0; w < 4; ++w) {
        GameObject& wo = e.createObject("Wheel", &t);
        wo.transform().setLocalPosition({w % 2 ? 1.05f : -1.05f, -0.2f, w < 2 ? 1.5f : -1.5f});
        vc->wheels.push_back(&wo);
      }
      vc->awake();
      vc->setScriptInput("throttle", 0.7f);
      trucks.push_back(vc);
    }
    for (int i = 0; i < 60; ++i) e.frame(1.0f / 60.0f);  // settled and rolling
    for (VehicleController* vc : trucks) starts.emplace_back(vc->body()->position(), vc->body()->rotation());
  }
  // Wheels on the ground now, over all trucks; then every truck back to its start.
  int lap() {
    int down = 0;
    for (size_t k = 0; k < trucks.size(); ++k) {
      down += trucks[k]->wheelsOnGround;
      trucks[k]->body()->moveTo(starts[k].first, starts[k].second);
    }
    return down;
  }
};

// Bullet's default wheel ray also sees the chassis it starts in; skip it, as any truck must.
struct SkipSelfRaycaster : btVehicleRaycaster {
  btDynamicsWorld* world;
  const btCollisionObject* self = nullptr;
  explicit SkipSelfRaycaster(btDynamicsWorld* w) : world(w) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Cb : btCollisionWorld::ClosestRayResultCallback {
      const btCollisionObject* self;
      Cb(const btVector3& a, const btVector3& b, const btCollisionObject* s)
          : ClosestRayResultCallback(a, b), self(s) {}
      bool needsCollision(btBroadphaseProxy* p) const override {
        return p->m_clientObject != self && ClosestRayResultCallback::needsCollision(p);
      }
    } cb(from, to, self);
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }
};

// The same bodies, made and stepped with Bullet's own calls only, with the engine's
// settings (friction, damping, roll influence, a shape per collider) and the engine
// truck's drive written out.
struct BareScene {
  static constexpr float kThrottle = 0.7f;
  VehicleTuning tune;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<float> heights;
  std::unique_ptr<btHeightfieldTerrainShape> groundShape;
  btCollisionObject groundObject;
  std::vector<std::unique_ptr<btCollisionObject>> rockObjects;
  std::vector<std::unique_ptr<btBoxShape>> rockShapes;  // one each, as every collider has its own
  btBoxShape chassisBox{btVector3(1.1f, 0.5f, 2.3f)};
  btCompoundShape chassis{true, 4};
  std::unique_ptr<btRigidBody> body;
  SkipSelfRaycaster raycaster{&world};
  std::unique_ptr<btRaycastVehicle> vehicle;
  btTransform start;
  int wheelsDown = 0;  // after the last step, as the engine truck counts them

  explicit BareScene(const Heightfield& source) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // As the engine's world: static things never meet each other, and only active objects
    // refresh their bounds each step. A plain btCollisionObject starts active, as the
    // engine's own (non-deactivating) objects are, so both worlds refresh the rocks' bounds
    // every step; putting statics to sleep would change the broadphase tree, and with it
    // the order contacts are solved in.
    world.setForceUpdateAllAabbs(false);
    heights = source.heights();
    float lo = *std::min_element(heights.begin(), heights.end());
    float hi = *std::max_element(heights.begin(), heights.end());
    groundShape = std::make_unique<btHeightfieldTerrainShape>(kRes, kRes, heights.data(), lo, hi, 1, false);
    groundShape->setLocalScaling(btVector3(kSize / (kRes - 1), 1, kSize / (kRes - 1)));
    groundShape->buildAccelerator();
    groundObject.setCollisionShape(groundShape.get());
    groundObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, (lo + hi) / 2, 0)));
    groundObject.setFriction(0.8f);
    const int kStatic = btBroadphaseProxy::StaticFilter;
    const int kNotStatic = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    world.addCollisionObject(&groundObject, kStatic, kNotStatic);
    for (const Rock& r : rocks()) {
      auto o = std::make_unique<btCollisionObject>();
      rockShapes.push_back(std::make_unique<btBoxShape>(btVector3(r.size.x, r.size.y, r.size.z) * 0.5f));
      o->setCollisionShape(rockShapes.back().get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                       btVector3(r.pos.x, source.heightAt(r.pos.x, r.pos.z) + 0.3f, r.pos.z)));
      o->setFriction(0.8f);
      world.addCollisionObject(o.get(), kStatic, kNotStatic);
      rockObjects.push_back(std::move(o));
    }
    chassis.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.35f, 0) - btVector3(0, -0.55f, 0.1f)),
                          &chassisBox);
    btVector3 unitInertia;
    chassis.calculateLocalInertia(1, unitInertia);
    body = std::make_unique<btRigidBody>(tune.mass, nullptr, &chassis, unitInertia * tune.mass);
    body->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(0, source.heightAt(0, -80) + 1.2f - 0.55f, -80 + 0.1f)));
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setFriction(0.6f);
    body->setDamping(0, 1.0f - std::exp(-0.05f));
    world.addRigidBody(body.get());
    raycaster.self = body.get();
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = tune.suspensionStiffness;
    t.m_suspensionCompression = tune.suspensionCompression;
    t.m_suspensionDamping = tune.suspensionRelaxation;
    t.m_maxSuspensionTravelCm = tune.suspensionTravel * 100;
    t.m_frictionSlip = tune.wheelFriction;
    t.m_maxSuspensionForce = 3 * (tune.mass * 9.81f / 4);
    vehicle = std::make_unique<btRaycastVehicle>(t, body.get(), &raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    for (int w = 0; w < 4; ++w) {
      btVector3 conn(w % 2 ? 1.05f : -1.05f, -0.2f + tune.suspensionRestLength + 0.55f, (w < 2 ? 1.5f : -1.5f) - 0.1f);
      btWheelInfo& info = vehicle->addWheel(conn, btVector3(0, -1, 0), btVector3(-1, 0, 0), tune.suspensionRestLength,
                                            tune.wheelRadius, t, w < 2);
      info.m_rollInfluence = tune.rollInfluence;
    }
    world.addAction(vehicle.get());
    for (int i = 0; i < 60; ++i) step();
    start = body->getWorldTransform();
  }
  int lap() {
    int down = 0;
    for (int w = 0; w < vehicle->getNumWheels(); ++w) down += vehicle->getWheelInfo(w).m_raycastInfo.m_isInContact;
    body->setWorldTransform(start);
    body->setInterpolationWorldTransform(start);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    world.updateSingleAabb(body.get());
    return down;
  }
  void step() {
    // All four wheels drive with the engine curve up to top speed; rolling resistance fades
    // in over the first half metre per second, air drag grows with the square of the speed.
    btVector3 fwd = body->getWorldTransform().getBasis().getColumn(2);
    float vf = static_cast<float>(body->getLinearVelocity().dot(fwd));
    float top = tune.topSpeedKmh / 3.6f;
    float force = tune.engineForce * kThrottle * (vf >= top ? 0.0f : tune.curveAt(std::max(0.0f, vf) / top));
    float massNow = 1.0f / body->getInvMass();
    // Each axle takes the share of the weight it carried in the last step (wheels 0 and 1
    // the front, 2 and 3 the rear), its two wheels half each; no weight on either: even.
    float axleLoad[2] = {0, 0}, total = 0;
    for (int w = 0; w < 4; ++w) {
      const btWheelInfo& info = vehicle->getWheelInfo(w);
      if (!info.m_raycastInfo.m_isInContact) continue;
      float load = std::clamp(static_cast<float>(info.m_wheelsSuspensionForce), 0.0f, 3 * massNow * 9.81f / 4);
      axleLoad[w / 2] += load;
      total += load;
    }
    for (int w = 0; w < 4; ++w) vehicle->applyEngineForce(force * (total > 0 ? axleLoad[w / 2] / total / 2 : 0.25f), w);
    float roll = wheelsDown > 0 ? tune.rollingResistance * massNow * 9.81f * clamp(vf / 0.5f, -1, 1) : 0;
    btVector3 v = body->getLinearVelocity();
    float drag = tune.airDrag * static_cast<float>(v.length());
    body->applyCentralForce(-fwd * roll - v * drag);
    world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
    wheelsDown = 0;
    for (int w = 0; w < 4; ++w) wheelsDown += vehicle->getWheelInfo(w).m_raycastInfo.m_isInContact ? 1 : 0;
  }
};

// Runs step() for the benchmark's iterations, putting the scene back every kLap steps.
template <class Scene, class Step>
void laps(benchmark::State& state, Scene& s, int trucks, Step step) {
  int n = 0, down = 0, done = 0;
  for (auto _ : state) {
    step();
    if (++n == kLap) {
      state.PauseTiming();
      down += s.lap();
      ++done;
      n = 0;
      state.ResumeTiming();
    }
  }
  down += s.lap();  // where the last, partial lap ended: a short run is checked too
  ++done;
  double wheelsDown = static_cast<double>(down) / done / trucks;
  state.counters["wheels_down"] = wheelsDown;
  // A truck off its wheels (rolled, or fallen off the ground) measures nothing a player sees.
  if (wheelsDown < 3) state.SkipWithError("the trucks do not stay on their wheels");
}

void BM_EnginePhysicsStep(benchmark::State& state) {
  EngineScene s(1);
  PhysicsWorld& w = s.engine->system<PhysicsWorld>();
  laps(state, s, 1, [&] { w.physicsStep(1.0f / 60.0f); });
}
BENCHMARK(BM_EnginePhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
  EngineScene source(0);
  BareScene s(*source.ground);
  laps(state, s, 1, [&] { s.step(); });
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

// Both trucks from their starts for one lap: where they end, and how far apart.
void BM_MatchedMotion(benchmark::State& state) {
  double gap = 0, kmh = 0, bareKmh = 0;
  for (auto _ : state) {
    EngineScene engineSide(1);
    EngineScene source(0);
    BareScene bare(*source.ground);
    PhysicsWorld& w = engineSide.engine->system<PhysicsWorld>();
    for (int i = 0; i < kLap; ++i) {
      w.physicsStep(1.0f / 60.0f);
      bare.step();
    }
    btVector3 a = engineSide.trucks[0]->body()->bulletBody()->getCenterOfMassPosition();
    btVector3 b = bare.body->getCenterOfMassPosition();
    gap = static_cast<double>((a - b).length());
    kmh = engineSide.trucks[0]->speed;
    btVector3 fwd = bare.body->getWorldTransform().getBasis().getColumn(2);
    bareKmh = static_cast<double>(bare.body->getLinearVelocity().dot(fwd)) * 3.6;
  }
  state.counters["gap_cm"] = gap * 100;
  state.counters["engine_kmh"] = kmh;
  state.counters["bare_kmh"] = bareKmh;
  if (gap > 0.01) state.SkipWithError("the bare Bullet truck does not move as the engine's does");
}
BENCHMARK(BM_MatchedMotion)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Raycast(benchmark::State& state) {
  EngineScene s(1);
  PhysicsWorld& w = s.engine->system<PhysicsWorld>();
  int i = 0;
  for (auto _ : state) {
    RaycastHit hit;
    float x = static_cast<float>(i++ % 100) - 50;
    benchmark::DoNotOptimize(w.raycast({x, 40, x * 0.7f}, {0.1f, -1, 0.05f}, 500, hit));
  }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_EngineStepTrucks(benchmark::State& state) {
  int trucks = static_cast<int>(state.range(0));
  EngineScene s(trucks);
  PhysicsWorld& w = s.engine->system<PhysicsWorld>();
  laps(state, s, trucks, [&] { w.physicsStep(1.0f / 60.0f); });
}
BENCHMARK(BM_EngineStepTrucks)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
