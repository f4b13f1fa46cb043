// Sound: audio sources that play named clips (assets/sounds/NAME.wav), the listener's
// master volume that scales every sound, and a truck engine synthesised from its rpm.
//
// The AudioSystem mixes through an output: a silent one by default (headless runs, tests;
// it keeps track of what would be heard), or SDL2_mixer once openDevice() succeeds (the
// window does it). Sources tell the system what to play; the system owns the voices.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"

namespace mh {

class AudioSource;

// What the system asks of an output. Voice ids are the output's own.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // False when the clip file is missing or unreadable.
  virtual bool load(const std::string& name, const std::string& path, std::string* error) = 0;
  virtual int play(const std::string& name, float volume, float pitch, bool loop) = 0;  // -1: cannot
  virtual void setVolume(int voice, float volume) = 0;
  virtual void stop(int voice) = 0;
  virtual bool playing(int voice) const = 0;
  virtual void setMaster(float volume) = 0;
  // The engine tone: base frequency (Hz) and loudness 0..1 (0 silences it).
  virtual void setEngineTone(float hz, float loudness) = 0;
  virtual void advance(float /*seconds*/) {}  // outputs without a clock of their own
  virtual bool audible() const = 0;
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  // Switches to the sound card through SDL2_mixer; false (and silent) when there is none.
  bool openDevice(std::string* error);
  bool audible() const { return output_->audible(); }
  void setAssetDir(const std::string& dir) { assetDir_ = dir; }

  // The listener's volume, 0..1, scaling every sound.
  void setMasterVolume(float v);
  float masterVolume() const { return master_; }
  // A factor on top of the master volume while something else has the player's ears (an ad
  // on screen): 1 is no ducking. Kept apart so the game's volume setting never undoes it.
  void setDuck(float factor);
  float duck() const { return duck_; }
  float outputVolume() const { return master_ * duck_; }

  // ---- for AudioSource and EngineSound ----
  int play(const std::string& clip, float volume, float pitch, bool loop);
  void setVolume(int voice, float volume) { output_->setVolume(voice, volume); }
  void stop(int voice) { output_->stop(voice); }
  bool playing(int voice) const { return voice >= 0 && output_->playing(voice); }
  void setEngineTone(float hz, float loudness) { output_->setEngineTone(hz, loudness); }
  // Seconds a clip lasts; 0 when unknown.
  float clipLength(const std::string& clip);

  void endFrame() override;

  // The clips started lately (the last 64), in order: what a listener would have heard.
  const std::vector<std::string>& started() const { return started_; }

 private:
  Engine& engine_;
  std::unique_ptr<AudioOutput> output_;
  std::string assetDir_;
  float master_ = 1;
  float duck_ = 1;
  std::unordered_map<std::string, bool> loaded_;  // clip -> loaded fine
  std::unordered_map<std::string, float> lengths_;
  std::vector<std::string> started_;
  bool ensureLoaded(const std::string& clip);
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
  float appliedVolume_ = -1;
  AudioSystem& audio() const;
};

// A truck's engine note, synthesised: its pitch follows the rpm of the vehicle on this
// object or above it, its loudness the throttle. Tests and tools may set `rpm` directly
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

  void update() override;
  void onDisable() override;
};

// Fills `out` with `count` mono samples of the engine note at `hz` and `loudness`,
// continuing from `phase` (kept across calls so buffers join without clicks).
void synthesizeEngine(float hz, float loudness, int sampleRate, float* out, int count, double& phase, uint32_t& noise);

// Copies the rpm and throttle of the vehicle on the sound's object or above into it.
void readVehicleState(EngineSound& sound);

void registerAudioComponents(Registry& r);

}  // namespace mh
