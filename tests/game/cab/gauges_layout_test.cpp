// Where the tilt gauges stand in a level: clear of the truck they show and of the controls,
// held sideways and upright.
#include <gtest/gtest.h>

#include <string>

#include "app/headless_driver.h"
#include "engine/render/camera.h"
#include "engine/ui/layout.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"

namespace {

bool overlap(const mh::UiRect& a, const mh::UiRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(TiltGauges, StandClearOfTheTrucksWheelsAndOfTheControls) {
  for (mh::Vec2 screen : {mh::Vec2{1280, 720}, mh::Vec2{720, 1280}, mh::Vec2{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    mh::HeadlessDriver d{game::hooks()};
    std::string error;
    ASSERT_TRUE(d.load("Game", &error)) << error;
    d.frames(60);
    auto* truck = d.engine().findObjectOfType<mh::VehicleController>();
    mh::Camera* cam = mh::Camera::main(d.engine());
    ASSERT_TRUE(truck && cam);
    for (const char* gauge : {"/HUD/TiltGauges/Roll", "/HUD/TiltGauges/Pitch"}) {
      SCOPED_TRACE(gauge);
      mh::GameObject* g = d.engine().findPath(gauge);
      ASSERT_NE(g, nullptr);
      mh::UiRect r;
      ASSERT_TRUE(mh::screenRect(*g, screen, r));
      // The dial and its title under it, with a finger's width round it.
      r = {r.x - 10, r.y - 40, r.w + 20, r.h + 50};
      for (const auto& w : truck->wheels) {
        mh::Vec3 p = cam->worldToScreenPoint(w->transform().position(), screen);
        EXPECT_FALSE(r.contains({p.x, p.y})) << w->name << " is under the gauge at " << p.x << ", " << p.y;
      }
      // And the ground behind it, where a towed car follows (its hitch, then the car to 6 m back).
      mh::Vec3 back = truck->transform().position() - truck->transform().forward() * 2.2f;
      for (float k = 0; k <= 6; k += 0.5f) {
        mh::Vec3 p = cam->worldToScreenPoint(back - truck->transform().forward() * k, screen);
        if (p.z <= 0 || p.y < 0 || p.y > screen.y) continue;  // not in view
        EXPECT_FALSE(r.contains({p.x, p.y})) << k << " m behind the truck is under the gauge at " << p.x << ", " << p.y;
      }
      for (const char* control :
           {"/HUD/Controls/Gas", "/HUD/Controls/Brake", "/HUD/Controls/Left", "/HUD/Controls/Right", "/HUD/WinchTgl"}) {
        mh::UiRect c;
        ASSERT_TRUE(mh::screenRect(*d.engine().findPath(control), screen, c)) << control;
        EXPECT_FALSE(overlap(r, c)) << control;
      }
    }
  }
}

}  // namespace
