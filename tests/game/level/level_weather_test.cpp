// A level's weather: the scene's lighting takes the level's look while the level is the one
// shown, and has its own look back when the level goes; the head lamps light the way only
// then; a weather that is none, or no lighting to change, is refused at load.
#include <gtest/gtest.h>

#include "engine/render/draw_list.h"
#include "engine/render/looks.h"
#include "game/level/LevelWeather.h"
#include "tests/common/test_world.h"

namespace {

struct WeatherWorld : mh::test::GameWorld {
  mh::GameObject* sun = nullptr;
  mh::GameObject* night = nullptr;
  mh::GameObject* fog = nullptr;
  mh::SceneLighting* light = nullptr;

  WeatherWorld() {
    begin();
    sun = &make("Sun");
    light = sun->addComponent<mh::SceneLighting>();
    light->fogDensity = 1.25f;  // the scene's own look, not the defaults
    night = &make("Night", nullptr, false);
    auto* n = night->addComponent<game::LevelWeather>();
    n->weather = "night";
    n->sun = sun;
    fog = &make("Fog", nullptr, false);
    auto* f = fog->addComponent<game::LevelWeather>();
    f->weather = "fog";
    f->sun = sun;
    mh::GameObject& truck = make("Truck");
    truck.addComponent<mh::TruckLook>();
    end({sun, night, fog, &truck});
    frames(1);
  }
};

TEST(LevelWeather, TheShownLevelsLookThenTheScenesOwnBack) {
  WeatherWorld w;
  mh::Lighting night, fog;
  ASSERT_TRUE(game::LevelWeather::look("night", night));
  ASSERT_TRUE(game::LevelWeather::look("fog", fog));
  const mh::Lighting own = w.light->values();

  std::vector<mh::DrawLamp> lamps;
  mh::Lighting seen;
  mh::gatherLighting(w.engine, {0, 2, -8}, seen, lamps);
  EXPECT_EQ(seen.fogDensity, 1.25f);
  EXPECT_TRUE(lamps.empty()) << "head lamps by day";

  w.night->setActive(true);
  mh::gatherLighting(w.engine, {0, 2, -8}, seen, lamps);
  EXPECT_EQ(seen.skyColor, night.skyColor);
  EXPECT_EQ(seen.headlamps, night.headlamps);
  // Two lamps at the truck's front (+z), pointing ahead and a little down.
  ASSERT_EQ(lamps.size(), 2u);
  for (const auto& l : lamps) {
    EXPECT_GT(l.position.z, 1.0f);
    EXPECT_GT(l.direction.z, 0.9f);
    EXPECT_LT(l.direction.y, 0.0f);
  }
  EXPECT_LT(lamps[0].position.x * lamps[1].position.x, 0.0f) << "one each side";

  w.night->setActive(false);
  EXPECT_EQ(w.light->values().fogDensity, own.fogDensity);
  EXPECT_EQ(w.light->values().skyColor, own.skyColor);
  EXPECT_EQ(w.light->values().headlamps, own.headlamps);

  w.fog->setActive(true);
  EXPECT_EQ(w.light->values().fogDensity, fog.fogDensity);
  w.engine.destroy(*w.fog);
  w.frames(1);
  EXPECT_EQ(w.light->values().fogDensity, own.fogDensity) << "a level destroyed gives the look back too";
}

TEST(LevelWeather, RefusesAWeatherThatIsNoneOrNoLightingToChange) {
  mh::test::GameWorld w;
  w.begin();
  mh::GameObject& bare = w.make("Bare");
  mh::GameObject& lit = w.make("Lit");
  lit.addComponent<mh::SceneLighting>();
  w.end({&bare, &lit});
  struct Case {
    const char* weather;
    mh::GameObject* sun;
    const char* says;
  } cases[] = {{"rain", &lit, "weather must be"},
               {"night", nullptr, "sun: the object"},
               {"fog", &bare, "has no SceneLighting"},
               {"night", &lit, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weather);
    game::LevelWeather lw;
    lw.weather = c.weather;
    if (c.sun) lw.sun = c.sun;
    std::string why = lw.validate();
    if (c.says) {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
    } else {
      EXPECT_EQ(why, "");
    }
  }
}

}  // namespace
