// Sources and the listener on the silent output: what starts, how long it plays, what
// stops it; the master volume; the engine note's pitch and loudness from the rpm.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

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

// The fundamental's frequency: the shortest lag (20 to 400 Hz) at which the signal matches
// itself nearly as well as at its best lag (a note with uneven beats matches best a few
// periods on).
float pitchOf(const std::vector<float>& s, int rate) {
  std::vector<double> score;
  int from = rate / 400, to = rate / 20;
  double best = -1e30;
  for (int lag = from; lag <= to; ++lag) {
    double a = 0;
    for (size_t i = 0; i + static_cast<size_t>(lag) < s.size(); i += 2) a += s[i] * s[i + static_cast<size_t>(lag)];
    score.push_back(a);
    best = std::max(best, a);
  }
  // The first peak that is nearly the best.
  for (size_t k = 1; k + 1 < score.size(); ++k)
    if (score[k] >= 0.9 * best && score[k] >= score[k - 1] && score[k] >= score[k + 1])
      return static_cast<float>(rate) / static_cast<float>(from + static_cast<int>(k));
  return 0;
}

double rms(const float* s, size_t n, size_t stride = 1) {
  double a = 0;
  size_t count = 0;
  for (size_t i = 0; i < n; i += stride, ++count) a += static_cast<double>(s[i]) * s[i];
  return count ? std::sqrt(a / static_cast<double>(count)) : 0;
}
double rms(const std::vector<float>& s) { return rms(s.data(), s.size()); }

TEST(Audio, SynthesisedNoteHasThePitchAndLoudnessAskedFor) {
  const int rate = 44100;
  auto render = [&](float hz, float loud, float load = 0.5f) {
    std::vector<float> s(rate);
    EngineOscillator osc;
    // In small buffers, as the sound card asks: the joins must not matter.
    for (int at = 0; at < rate; at += 512)
      synthesizeEngine({hz, loud, load}, rate, s.data() + at, std::min(512, rate - at), osc);
    return s;
  };
  for (float hz : {40.0f, 90.0f, 200.0f}) {
    auto s = render(hz, 0.5f);
    EXPECT_NEAR(pitchOf(s, rate), hz, hz * 0.03f) << hz;
  }
  EXPECT_NEAR(rms(render(100, 0.8f)) / rms(render(100, 0.4f)), 2.0, 0.1);
  EXPECT_GT(rms(render(100, 0.5f, 1)), rms(render(100, 0.5f, 0)));  // a loaded engine is harder
  EXPECT_EQ(rms(render(100, 0)), 0);
  EXPECT_EQ(rms(render(0, 1)), 0);
}

// A clip of a steady 110.25 Hz tone: 400 samples a cycle at the mixer's rate.
std::shared_ptr<ClipData> tone(float seconds, float amplitude = 0.5f) {
  auto c = std::make_shared<ClipData>();
  c->rate = 44100;
  c->samples.resize(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < c->samples.size(); ++i)
    c->samples[i] = amplitude * std::sin(6.2831853f * static_cast<float>(i) / 400.0f);
  return c;
}

std::vector<float> mix(Mixer& m, float seconds) {
  std::vector<float> out(2 * static_cast<size_t>(seconds * static_cast<float>(m.sampleRate())));
  // In the sound card's small buffers.
  for (size_t at = 0; at < out.size(); at += 2 * 441)
    m.render(out.data() + at, static_cast<int>(std::min<size_t>(441, (out.size() - at) / 2)));
  return out;
}

TEST(Mixer, ClipsAreHeardAtTheirVolumeAndPitchUnderTheMaster) {
  struct Case {
    const char* name;
    float volume, pitch, master;
    double level;  // the left channel's rms over the first tenth of a second, after the glide
    float hz;
  };
  const double full = 0.5 / std::sqrt(2.0);
  const Case cases[] = {
      {"as recorded", 1, 1, 1, full, 110.25f},
      {"half volume", 0.5f, 1, 1, full / 2, 110.25f},
      {"the master halves it too", 1, 1, 0.5f, full / 2, 110.25f},
      {"silent master", 1, 1, 0, 0, 0},
      {"an octave up", 1, 2, 1, full, 220.5f},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Mixer m;
    m.addClip("tone", tone(1));
    m.setMaster(k.master);
    m.render(std::vector<float>(2 * 441).data(), 441);  // let the master settle
    m.play("tone", k.volume, k.pitch, false);
    auto out = mix(m, 0.1f);
    std::vector<float> left;
    for (size_t i = 2 * 441; i < out.size(); i += 2) left.push_back(out[i]);  // past the 5 ms glide
    EXPECT_NEAR(rms(left), k.level, 0.01);
    if (k.hz > 0) {
      EXPECT_NEAR(pitchOf(left, 44100), k.hz, k.hz * 0.03f);
    }
  }
}

TEST(Mixer, AClipEndsAtItsEndUnlessItLoopsWhetherMixedOrSkipped) {
  for (bool mixed : {true, false}) {
    SCOPED_TRACE(mixed ? "mixed" : "skipped");
    Mixer m;
    m.addClip("tone", tone(0.2f));
    int once = m.play("tone", 1, 1, false), looped = m.play("tone", 1, 1, true), fast = m.play("tone", 1, 2, false);
    auto run = [&](float s) {
      if (mixed)
        mix(m, s);
      else
        m.skip(static_cast<int>(s * 44100));
    };
    run(0.15f);
    EXPECT_TRUE(m.playing(once));
    EXPECT_FALSE(m.playing(fast));  // twice the pitch, half the length
    run(0.1f);
    EXPECT_FALSE(m.playing(once));
    EXPECT_TRUE(m.playing(looped));
    m.stop(looped);
    EXPECT_EQ(m.voices(), 0u);
  }
  Mixer m;
  EXPECT_EQ(m.play("no such clip", 1, 1, false), -1);
  auto silent = mix(m, 0.05f);
  EXPECT_EQ(rms(silent), 0);
}

TEST(Mixer, LoudSoundsTogetherBendInsteadOfWrapping) {
  Mixer m;
  m.addClip("tone", tone(0.5f, 0.9f));
  for (int i = 0; i < 4; ++i) m.play("tone", 1, 1, false);
  auto out = mix(m, 0.1f);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.9f);
}

TEST(Mixer, AnEngineVoiceGlidesToItsNote) {
  Mixer m;
  int e = m.addEngine();
  EXPECT_EQ(rms(mix(m, 0.05f)), 0);  // silent until set
  m.setEngine(e, {60, 0.5f, 0});
  mix(m, 0.3f);
  double idle = rms(mix(m, 0.2f));
  m.setEngine(e, {120, 0.9f, 1});
  mix(m, 0.3f);
  double pushed = rms(mix(m, 0.2f));
  EXPECT_GT(idle, 0.02);
  EXPECT_GT(pushed, idle * 1.5);
  m.setEngine(e, {NAN, 1, 1});  // refused: the note stays
  EXPECT_NEAR(rms(mix(m, 0.2f)), pushed, pushed * 0.15);
  m.stop(e);
  mix(m, 0.01f);
  EXPECT_EQ(rms(mix(m, 0.05f)), 0);
}

TEST(Mixer, WavFilesAreReadAndOthersRefusedWithAReason) {
  ClipData c;
  std::string err;
  ASSERT_TRUE(readWav(std::string(MH_ASSET_DIR) + "/sounds/click.wav", c, &err)) << err;
  EXPECT_EQ(c.rate, 22050);
  EXPECT_NEAR(c.seconds(), 0.04f, 0.002f);
  EXPECT_GT(rms(c.samples), 0.05);
  std::string bad = ::testing::TempDir() + "/not_a.wav";
  for (std::string content : {std::string(), std::string("RIFF\x10\0\0\0WAVEjunk", 16), std::string("hello world")}) {
    FILE* f = std::fopen(bad.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    err.clear();
    EXPECT_FALSE(readWav(bad, c, &err));
    EXPECT_NE(err.find("not_a.wav"), std::string::npos) << err;
  }
  EXPECT_FALSE(readWav(bad + ".missing", c, &err));
}

TEST(Audio, ACaptureHoldsWhatTheFramesMixed) {
  AudioWorld w;
  w.audio->capture(0.5f);
  AudioSource& s = w.source("winch");
  s.loop = true;
  s.volume = 0.8f;
  s.play();
  w.seconds(1);
  auto out = w.audio->captured();
  EXPECT_EQ(out.size(), 2u * 22050u);  // the last half second, stereo
  double loud = rms(out);
  EXPECT_GT(loud, 0.05);
  setListenerVolume(w.engine, 0.25f);
  w.seconds(0.6f);
  EXPECT_NEAR(rms(w.audio->captured()) / loud, 0.25, 0.03);
}

}  // namespace
}  // namespace mh
