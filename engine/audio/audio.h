// Sound: audio sources that play named clips (assets/sounds/NAME.wav), the listener's
// master volume that scales every sound, and truck engines synthesised from their rpm.
//
// Everything heard is mixed by the game's own Mixer (engine/audio/mixer.h). Headless (tests,
// scenarios) nothing is heard: the voices only move on with the frames, so what is still
// playing is known, and capture() renders the mix into a buffer a test can measure. Once
// openDevice() succeeds (the window does it) the sound card pulls the same mix.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/engine.h"

namespace mh {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  // Opens the sound card (SDL's audio device); false (and silent) when there is none.
  bool openDevice(std::string* error);
  bool audible() const { return device_ != 0; }
  void setAssetDir(const std::string& dir) { assetDir_ = dir; }

  // The listener's volume, 0..1, scaling every sound.
  void setMasterVolume(float v);
  float masterVolume() const { return master_; }
  // A factor on top of the master volume while something else has the player's ears (an ad
  // on screen): 1 is no ducking. Kept apart so the game's volume setting never undoes it.
  void setDuck(float factor);
  float duck() const { return duck_; }
  float outputVolume() const { return master_ * duck_; }

  // ---- for AudioSource, EngineSound and the game's sound components ----
  int play(const std::string& clip, float volume, float pitch, bool loop);
  void setVolume(int voice, float volume) { mixer_.setVolume(voice, volume); }
  void setPitch(int voice, float pitch) { mixer_.setPitch(voice, pitch); }
  void stop(int voice) { mixer_.stop(voice); }
  bool playing(int voice) const { return voice >= 0 && mixer_.playing(voice); }
  int addEngine() { return mixer_.addEngine(); }
  void setEngine(int voice, const EngineNote& note) { mixer_.setEngine(voice, note); }
  // Seconds a clip lasts; 0 when unknown.
  float clipLength(const std::string& clip);

  // Headless: from now on each frame's mix is rendered and the last `seconds` of it kept
  // (0 stops). The window's sound card renders it anyway; nothing is kept then.
  void capture(float seconds);
  // The kept mix, stereo interleaved at mixer().sampleRate(), oldest first.
  std::vector<float> captured() const;
  Mixer& mixer() { return mixer_; }

  void endFrame() override;

  // The clips started lately (the last 64), in order: what a listener would have heard.
  const std::vector<std::string>& started() const { return started_; }

 private:
  Engine& engine_;
  Mixer mixer_;
  uint32_t device_ = 0;  // SDL's audio device id; 0: none
  std::string assetDir_;
  float master_ = 1;
  float duck_ = 1;
  std::unordered_map<std::string, bool> loaded_;  // clip -> loaded fine
  std::unordered_map<std::string, float> lengths_;
  std::vector<std::string> started_;
  size_t captureFrames_ = 0;
  std::vector<float> ring_;  // stereo frames, captureFrames_ of them once full
  size_t ringAt_ = 0;        // where the next frame goes
  bool ringFull_ = false;
  double owed_ = 0;  // frames of mix the frames so far owe, not yet rendered or skipped
  bool ensureLoaded(const std::string& clip);
  void applyMaster();
};

// The listener's master volume, as the game's sound settings set it every frame.
void setListenerVolume(Engine& engine, float volume);
float listenerVolume(Engine& engine);

// A sound on an object: a clip with its volume, pitch and looping. Plays when it is
// enabled if playOnAwake; stops when disabled or destroyed.
class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  static void describe(TypeBuilder<AudioSource>& t);

  void play();  // from the start, also when already playing
  void stop();
  void playOneShot(const std::string& clipName);  // over whatever plays, at this volume
  bool isPlaying() const;
  // Sets `volume` and applies it to the playing voice at once (a motor whose loudness
  // follows the throttle every physics step, not only at the next frame).
  void setVolume(float v);

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  int voice_ = -1;
  float appliedVolume_ = -1, appliedPitch_ = 1;
  AudioSystem& audio() const;
};

// A truck's engine note, synthesised: its pitch follows the rpm of the vehicle on this
// object or above it, its loudness and hardness the revs and the throttle (the engine's
// load); at rest it idles. Tests and tools may set `rpm` and `throttle` directly
// (readVehicle off).
class EngineSound : public Component {
 public:
  float idleRpm = 800;
  float maxRpm = 6000;
  int cylinders = 6;
  float volume = 0.6f;
  bool readVehicle = true;
  float rpm = 800;     // the last rpm used
  float throttle = 0;  // 0..1, the last throttle used
  static void describe(TypeBuilder<EngineSound>& t);

  // The note's base frequency: a four-stroke engine fires cylinders/2 times a turn.
  float frequency() const;
  float loudness() const;
  EngineNote note() const;

  void onEnable() override;
  void update() override;
  void onDisable() override;

 private:
  int voice_ = -1;
};

// Copies the rpm and throttle of the vehicle on the sound's object or above into it.
void readVehicleState(EngineSound& sound);

void registerAudioComponents(Registry& r);

}  // namespace mh
