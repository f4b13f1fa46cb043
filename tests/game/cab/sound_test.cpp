// The master volume (stored, shown on the slider, heard at the listener) and the blow-off
// clips played in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/headless_driver.h"
#include "cab_test_support.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cab/Audioenable.h"
#include "game/cab/MenuSounds.h"
#include "game/cab/TruckSounds.h"
#include "game/cab/blowoffsoundscirpt.h"
#include "game/cab/soundSettingsScript.h"
#include "game/game_options.h"

namespace {

using game::blowoffsoundscirpt;

// A menu scene reduced to a canvas with one volume slider and its script. The store has to be
// seeded before open(), since the script takes its starting value from there, and slider stays
// null until open() has built the scene.
struct Settings : cabtest::World {
  mh::Slider* slider = nullptr;
  // With the default argument no Audioenable is present, so whatever reaches the listener comes
  // from the slider's script alone. Passing true puts both components in one scene, where they
  // must agree on the volume.
  void open(bool withAudioenable = false) {
    load("Main", [this, withAudioenable](mh::Engine&) {
      mh::GameObject& canvas = make("Canvas");
      canvas.addComponent<mh::Canvas>();
      mh::GameObject& s = make("VolumeSlider", &canvas);
      s.addComponent<mh::RectTransform>();
      slider = s.addComponent<mh::Slider>();
      slider->value = 0.5f;  // the scene's value goes once the store is read
      s.addComponent<game::soundSettingsScript>()->volumeslider = slider;
      if (withAudioenable) make("Sound").addComponent<game::Audioenable>();
    });
  }
  float heard() { return mh::listenerVolume(engine); }
};

// The store, the slider and the listener must hold one value after each frame: 0.8 flows from the
// store to the other two, then 0.3 flows from the slider back to the store and on to the listener.
TEST(Volume, SliderStartsAtTheStoredVolumeAndAMoveIsHeardInTheSameFrame) {
  Settings s;
  s.store().setFloat("Soundvolume", 0.8f);
  s.open();
  s.frames(1);
  EXPECT_FLOAT_EQ(s.slider->value, 0.8f);
  EXPECT_FLOAT_EQ(s.heard(), 0.8f);
  s.slider->setValue(0.3f);
  s.frames(1);
  EXPECT_FLOAT_EQ(s.store().getFloat("Soundvolume"), 0.3f);
  EXPECT_FLOAT_EQ(s.heard(), 0.3f);
}

// Audioenable must not create the key itself: a missing value is heard as 0 and stays missing. The
// second half shows that the store is read again after loading, so a volume stored later is picked
// up by the next frame.
TEST(Volume, SilentBeforeTheFirstRunInitialisation) {
  cabtest::World w;
  w.load("Game", [&](mh::Engine&) { w.make("Sound").addComponent<game::Audioenable>(); });
  w.frames(1);
  EXPECT_FLOAT_EQ(mh::listenerVolume(w.engine), 0);
  EXPECT_FALSE(w.store().hasKey("Soundvolume"));
  w.store().setFloat("Soundvolume", 1.0f);  // what the menu's first run stores
  w.frames(1);
  EXPECT_FLOAT_EQ(mh::listenerVolume(w.engine), 1);
}

// Numbers outside 0 to 1 are clamped for the listener, so 1.7 is heard as 1 and -0.5 as 0, while a
// NaN or a text falls back to full volume. Audioenable only reads, so the key must survive.
TEST(Volume, UnusableStoredValuesGiveASoundListenerAndStayStored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* what;
    std::function<void(mh::PrefStore&)> put;
    float heard;
  } rows[] = {
      {"above 1", [](mh::PrefStore& p) { p.setFloat("Soundvolume", 1.7f); }, 1},
      {"below 0", [](mh::PrefStore& p) { p.setFloat("Soundvolume", -0.5f); }, 0},
      {"NaN", [nan](mh::PrefStore& p) { p.setFloat("Soundvolume", nan); }, 1},
      {"a text", [](mh::PrefStore& p) { p.setString("Soundvolume", "loud"); }, 1},
  };
  for (const Row& r : rows) {
    cabtest::World w;
    r.put(w.store());
    w.load("Game", [&](mh::Engine&) { w.make("Sound").addComponent<game::Audioenable>(); });
    w.frames(2);
    EXPECT_FLOAT_EQ(mh::listenerVolume(w.engine), r.heard) << r.what;
    EXPECT_TRUE(w.store().hasKey("Soundvolume")) << r.what;
    if (std::string(r.what) == "a text") {
      EXPECT_EQ(w.store().getString("Soundvolume"), "loud");
    } else if (std::string(r.what) == "NaN") {
      // NaN compares unequal even to itself, so an equality check could not show that it was kept.
      EXPECT_TRUE(std::isnan(w.store().getFloat("Soundvolume")));
    }
  }
}

// Unlike Audioenable on its own, the slider's script writes back: the NaN is replaced by 1 in the
// store, the same value that the slider shows and the listener uses.
TEST(Volume, SliderOverAStoredNaNShowsWhatIsHeardAndRepairsTheStore) {
  Settings s;
  s.store().setFloat("Soundvolume", std::numeric_limits<float>::quiet_NaN());
  s.open(true);
  s.frames(1);
  EXPECT_FLOAT_EQ(s.slider->value, 1);
  EXPECT_FLOAT_EQ(s.store().getFloat("Soundvolume"), 1);
  EXPECT_FLOAT_EQ(s.heard(), 1);
}

// One object carrying the script under test and the AudioSource it plays through. Both pointers
// are null until open() has run.
struct BlowOff : cabtest::World {
  blowoffsoundscirpt* bo = nullptr;
  mh::AudioSource* source = nullptr;
  void open(std::vector<std::string> clips, int start = 0) {
    load("Game", [&](mh::Engine&) {
      mh::GameObject& o = make("Truck");
      source = o.addComponent<mh::AudioSource>();
      bo = o.addComponent<blowoffsoundscirpt>();
      bo->blowoffsounds = clips;
      bo->i = start;
    });
  }
  // Triggers the action by name n times and notes the clip left on the source after each call.
  // With an empty clip list the entries are just the source's unchanged clip.
  std::vector<std::string> play(int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) {
      EXPECT_TRUE(engine.callAction(*bo, "blowoffsoundplay"));
      out.push_back(source->clip);
    }
    return out;
  }
};

// The index moves on before the clip is played, so a start of 0 with three clips gives b1, b2,
// then wraps to b0. A single clip wraps onto itself each time. From 7 or -5 the first clip played
// is b0, after which the normal turn resumes with b1.
TEST(BlowOffSounds, PlayInTurnFromTheSecondClip) {
  using V = std::vector<std::string>;
  struct Row {
    V clips;
    int start;
    V played;
  } rows[] = {
      {{"b0", "b1", "b2"}, 0, {"b1", "b2", "b0", "b1", "b2", "b0"}},
      {{"b0"}, 0, {"b0", "b0", "b0"}},
      {{"b0", "b1", "b2"}, 7, {"b0", "b1"}},   // an index past the end starts over
      {{"b0", "b1", "b2"}, -5, {"b0", "b1"}},  // and one below the start too
  };
  for (const Row& r : rows) {
    BlowOff b;
    b.open(r.clips, r.start);
    EXPECT_EQ(b.play(static_cast<int>(r.played.size())), r.played) << r.clips.size() << " clips from " << r.start;
  }
}

// With an empty list there is no valid index to wrap to, so the call must leave both the source
// and i untouched and start no sound.
TEST(BlowOffSounds, NoClipsPlaysNothing) {
  BlowOff b;
  b.open({});
  b.play(3);
  EXPECT_EQ(b.source->clip, "");
  EXPECT_EQ(b.bo->i, 0);
  EXPECT_TRUE(b.engine.system<mh::AudioSystem>().started().empty());
}

// The missing component is caught at load and not at the first play. The message has to name the
// object, the script and what it lacks, so that the scene's author can find the entry.
TEST(BlowOffSounds, AnObjectWithoutAnAudioSourceIsASceneError) {
  cabtest::World w;
  std::string error;
  EXPECT_FALSE(mh::loadSceneText(w.engine, "Game", R"({"scene": "Game", "objects": [
    {"name": "Truck", "components": [{"type": "blowoffsoundscirpt", "fields": {"blowoffsounds": ["blowoff_1"]}}]}
  ]})",
                                 &error));
  EXPECT_NE(error.find("Truck"), std::string::npos) << error;
  EXPECT_NE(error.find("blowoffsoundscirpt"), std::string::npos) << error;
  EXPECT_NE(error.find("AudioSource"), std::string::npos) << error;
}

}  // namespace

namespace {

// The first volume check ties the listener to the store, and the second pins the actual number, so
// the two cannot pass by agreeing on a wrong value. With nothing stored, getFloat gives 0, which
// is what the scenes other than Main must be heard at.
TEST(Volume, EveryBuiltSceneHoldsTheListenerAtTheStoredVolume) {
  for (auto [file, name] :
       {std::pair{"splash", "Splash"}, {"main", "Main"}, {"game", "Game"}, {"new_tuning", "New Tuning"}}) {
    cabtest::World w;
    std::ifstream in(std::string(MH_TEST_DATA_DIR) + "/../assets/scenes/" + file + ".json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    ASSERT_TRUE(
        mh::loadSceneText(w.engine, name, text.str(), &error, std::string(MH_TEST_DATA_DIR) + "/../assets/scenes"))
        << error;
    EXPECT_NE(w.engine.findObjectOfType<game::Audioenable>(), nullptr) << name;
    w.frames(1);
    // Silent while nothing is stored; the menu stores its first-run volume and is heard at it.
    EXPECT_FLOAT_EQ(mh::listenerVolume(w.engine), w.store().getFloat("Soundvolume")) << name;
    EXPECT_FLOAT_EQ(mh::listenerVolume(w.engine), std::string(name) == "Main" ? 1 : 0) << name;
  }
}

}  // namespace

namespace {

// Level 1 with the shipped scene (plain ground from its start line on: level 0 starts on ice),
// heard through the mixer's captured output.
struct HeardLevel {
  mh::HeadlessDriver d{game::hooks()};
  mh::VehicleController* truck = nullptr;
  // The preferences go in before the load so that the scene starts on the chosen level with sound
  // on. A gtest ASSERT cannot be used in a constructor, so a failed load is only recorded here and
  // the tests carry on into their own checks.
  HeardLevel() {
    d.prefs().setFloat("Soundvolume", 1.0f);
    d.prefs().setInt("CurLev", 1);
    d.prefs().setInt("HighLev", 1);
    std::string error;
    EXPECT_TRUE(d.load("Game", &error)) << error;
    truck = d.engine().findObjectOfType<mh::VehicleController>();
    // Only the latest half second is kept, so the frames run before a reading must outlast it, or
    // sound from the previous state is measured too.
    d.engine().system<mh::AudioSystem>().capture(0.5f);
  }
  // The loudness of the last half second, and how much of it is the engine's pitch band.
  double level() {
    // Root mean square of the captured samples: 0.3 and -0.3 give a mean square of 0.09 and a
    // level of 0.3, where a plain average would cancel to 0. An empty capture reads as 0 and
    // avoids a division by zero.
    auto out = d.engine().system<mh::AudioSystem>().captured();
    double a = 0;
    for (float v : out) a += static_cast<double>(v) * v;
    return out.empty() ? 0 : std::sqrt(a / static_cast<double>(out.size()));
  }
};

// The checks compare levels with each other, so they hold when the mix is rebalanced: an idle
// level of 0.05 asks for more than 0.065 under throttle, and the release must then drop below 85%
// of the pushed level.
TEST(TruckSound, TheEngineIsHeardIdlingAndLouderWithTheThrottle) {
  HeardLevel h;
  ASSERT_NE(h.truck, nullptr);
  auto* engine = h.truck->gameObject().getComponent<mh::EngineSound>();
  ASSERT_NE(engine, nullptr) << "the truck has no engine note";
  // The music plays too; it is the same in both halves, so the difference is the engine's.
  h.d.engine().findObjectOfType<game::MusicPlayer>()->volume = 0;
  h.d.frames(60);  // at rest: idling
  double idle = h.level();
  // Read before the throttle goes on, because frequency() follows the engine's current state and
  // the idle pitch is needed for the comparison below.
  float idleHz = engine->frequency();
  h.truck->setScriptInput("throttle", 1);
  h.d.frames(60);
  double pushed = h.level();
  EXPECT_GT(idle, 0.02) << "silent at idle";
  EXPECT_GT(pushed, idle * 1.3);
  EXPECT_GT(engine->frequency(), idleHz * 1.2);
  h.truck->setScriptInput("throttle", 0);
  h.d.frames(60);
  EXPECT_LT(h.level(), pushed * 0.85);  // off the throttle: quieter at once, though still rolling
  // Under the master volume: turned right down, nothing is heard.
  h.d.prefs().setFloat("Soundvolume", 0.0f);
  // Long enough for the louder samples from before the change to leave the capture window.
  h.d.frames(40);
  EXPECT_LT(h.level(), 1e-4);
}

// At rest each surface must be at exactly 0. Once rolling, gravel rises while mud stays at 0, so
// the sound depends on the ground under the tyres and not on speed alone.
TEST(TruckSound, TyresSoundOnTheGroundTheyRollOverOnlyWhileTheyRoll) {
  HeardLevel h;
  auto* tyres = h.truck->gameObject().getComponent<game::TyreSound>();
  ASSERT_NE(tyres, nullptr);
  h.d.frames(30);
  for (int s = 0; s < game::TyreSound::kSurfaces; ++s)
    EXPECT_EQ(tyres->level(static_cast<game::TyreSound::Surface>(s)), 0) << "at rest, surface " << s;
  h.truck->setScriptInput("throttle", 1);
  h.d.frames(120);
  EXPECT_GT(tyres->level(game::TyreSound::Gravel), 0.2f);  // level 1 starts on plain ground
  EXPECT_EQ(tyres->level(game::TyreSound::Mud), 0);
}

}  // namespace
