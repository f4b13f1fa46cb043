// Sources and the listener on the silent output: what starts, how long it plays, what
// stops it; the master volume; the engine note's pitch and loudness from the rpm.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mh {
namespace {

struct AudioWorld {
  Engine engine;
  AudioSystem* audio;
  AudioWorld() {
    registerAudioComponents(engine.registry());
    audio = &engine.addSystem<AudioSystem>(engine);
    audio->setAssetDir(std::string(MH_ASSET_DIR) + "/sounds");
  }
  AudioSource& source(const std::string& clip, bool playOnAwake = false) {
    // Filled in while inactive, as a scene loader does, so onEnable sees the fields.
    GameObject& o = engine.createObject("Speaker");
    o.setActive(false);
    auto* s = o.addComponent<AudioSource>();
    s->clip = clip;
    s->playOnAwake = playOnAwake;
    o.setActive(true);
    return *s;
  }
  void seconds(float t) {
    for (int i = 0; i < static_cast<int>(std::lround(t * 60)); ++i) engine.frame(1.0f / 60);
  }
};

TEST(Audio, AClipPlaysForItsLengthUnlessItLoops) {
  struct Case {
    const char* name;
    bool loop;
    float pitch;
    float after;
    bool playing;
  };
  // blowoff1 lasts 0.6 s.
  const Case cases[] = {
      {"still playing before its end", false, 1, 0.4f, true},
      {"over after its end", false, 1, 0.8f, false},
      {"a loop goes on", true, 1, 3.0f, true},
      {"double pitch halves the length", false, 2, 0.4f, false},
      {"half pitch doubles it", false, 0.5f, 1.0f, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    AudioWorld w;
    AudioSource& s = w.source("blowoff1");
    s.loop = k.loop;
    s.pitch = k.pitch;
    s.play();
    EXPECT_TRUE(s.isPlaying());
    w.seconds(k.after);
    EXPECT_EQ(s.isPlaying(), k.playing);
  }
}

TEST(Audio, SourcesStartOnEnableWhenAskedAndStopWhenDisabled) {
  AudioWorld w;
  AudioSource& auto_ = w.source("winch", true);
  AudioSource& manual = w.source("click", false);
  auto_.loop = true;
  EXPECT_TRUE(auto_.isPlaying());
  EXPECT_FALSE(manual.isPlaying());
  auto_.gameObject().setActive(false);
  EXPECT_FALSE(auto_.isPlaying());
  auto_.gameObject().setActive(true);  // enabled again: plays again
  EXPECT_TRUE(auto_.isPlaying());
  auto_.stop();
  EXPECT_FALSE(auto_.isPlaying());
  EXPECT_EQ(w.audio->started(), (std::vector<std::string>{"winch", "winch"}));
}

TEST(Audio, PlayRestartsAndAClipCanBeSwappedBetweenPlays) {
  // The blow-off cycle gives the source the next clip and plays it.
  AudioWorld w;
  AudioSource& s = w.source("blowoff1");
  for (const char* c : {"blowoff2", "blowoff3", "blowoff1"}) {
    s.clip = c;
    s.play();
  }
  EXPECT_EQ(w.audio->started(), (std::vector<std::string>{"blowoff2", "blowoff3", "blowoff1"}));
  s.playOneShot("click");
  EXPECT_TRUE(s.isPlaying());  // a one-shot does not replace the source's own sound
}

TEST(Audio, MissingClipsAreReportedOnceAndPlayNothing) {
  AudioWorld w;
  AudioSource& s = w.source("no_such_sound");
  s.play();
  s.play();
  EXPECT_FALSE(s.isPlaying());
  int warnings = 0;
  for (const auto& l : w.engine.log().lines()) warnings += l.text.find("no_such_sound") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  AudioSource& empty = w.source("");
  empty.play();
  EXPECT_FALSE(empty.isPlaying());
}

TEST(Audio, TheListenerVolumeIsClampedToZeroToOne) {
  AudioWorld w;
  EXPECT_FLOAT_EQ(listenerVolume(w.engine), 1);
  for (auto [in, out] : std::vector<std::pair<float, float>>{{0.25f, 0.25f}, {0, 0}, {-1, 0}, {7, 1}}) {
    setListenerVolume(w.engine, in);
    EXPECT_FLOAT_EQ(listenerVolume(w.engine), out) << in;
  }
  EXPECT_FALSE(w.audio->audible());  // headless: the silent output
}

TEST(Audio, EngineNoteFollowsTheRpm) {
  AudioWorld w;
  GameObject& truck = w.engine.createObject("Truck");
  auto* e = truck.addComponent<EngineSound>();
  e->readVehicle = false;
  e->cylinders = 6;
  e->rpm = 1200;
  EXPECT_FLOAT_EQ(e->frequency(), 60.0f);  // 20 turns a second, three firings a turn
  e->rpm = 2400;
  EXPECT_FLOAT_EQ(e->frequency(), 120.0f);
  e->rpm = 0;  // a stalled reading still sounds like a slow idle, not silence
  EXPECT_GT(e->frequency(), 0);

  e->rpm = e->idleRpm;
  e->throttle = 0;
  float idle = e->loudness();
  e->throttle = 1;
  float pushed = e->loudness();
  e->rpm = e->maxRpm;
  float screaming = e->loudness();
  EXPECT_LT(idle, pushed);
  EXPECT_LT(pushed, screaming);
  EXPECT_LE(screaming, e->volume + 1e-6f);
}

// The fundamental's frequency: the lag (20 to 400 Hz) at which the signal best matches
// itself.
float pitchOf(const std::vector<float>& s, int rate) {
  int best = 0;
  double bestScore = -1e30;
  for (int lag = rate / 400; lag <= rate / 20; ++lag) {
    double a = 0;
    for (size_t i = 0; i + static_cast<size_t>(lag) < s.size(); i += 2) a += s[i] * s[i + static_cast<size_t>(lag)];
    if (a > bestScore) {
      bestScore = a;
      best = lag;
    }
  }
  return static_cast<float>(rate) / static_cast<float>(best);
}

TEST(Audio, SynthesisedNoteHasThePitchAndLoudnessAskedFor) {
  const int rate = 44100;
  auto render = [&](float hz, float loud) {
    std::vector<float> s(rate);
    double phase = 0;
    uint32_t noise = 1;
    // In small buffers, as the audio thread asks: the joins must not matter.
    for (int at = 0; at < rate; at += 512)
      synthesizeEngine(hz, loud, rate, s.data() + at, std::min(512, rate - at), phase, noise);
    return s;
  };
  auto rms = [](const std::vector<float>& s) {
    double a = 0;
    for (float v : s) a += static_cast<double>(v) * v;
    return std::sqrt(a / static_cast<double>(s.size()));
  };
  for (float hz : {40.0f, 90.0f, 200.0f}) {
    auto s = render(hz, 0.5f);
    EXPECT_NEAR(pitchOf(s, rate), hz, hz * 0.03f) << hz;
  }
  EXPECT_NEAR(rms(render(100, 0.8f)) / rms(render(100, 0.4f)), 2.0, 0.1);
  EXPECT_EQ(rms(render(100, 0)), 0);
  EXPECT_EQ(rms(render(0, 1)), 0);
}

}  // namespace
}  // namespace mh
