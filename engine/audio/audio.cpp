/*
 * Gives sound components numbered voices on one shared mixer and decides who moves those voices
 * on. A clip is read from disk at its first play, handed to the mixer and remembered as readable
 * or not. With a device open, SDL's thread pulls the mix; without one, endFrame advances the same
 * voices by unscaled game time, so only one of the two drives them. Sources and engine sounds keep
 * their voice number, -1 for none, and send later changes through it.
 */
#include "engine/audio/audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mh {

namespace {

std::string defaultSoundDir() {
  // A variable that is set but empty counts as unset, so the built-in directory is used.
  if (const char* env = std::getenv("MUDHAUL_ASSETS"); env && *env) return std::string(env) + "/sounds";
  return std::string(MH_ASSET_DIR) + "/sounds";
}

// The sound card's thread asks for samples here.
void pull(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(user);
  // SDL counts bytes, and a stereo float frame takes 8 of them: a len of 8192 asks for 1024
  // frames.
  int frames = len / static_cast<int>(2 * sizeof(float));
  mixer->render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

// ---------------------------------------------------------------- the system

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), assetDir_(defaultSoundDir()) {}

AudioSystem::~AudioSystem() {
  if (device_ == 0) return;
  // Closing the device ends the callbacks, and this has to happen while mixer_, which they read,
  // is still alive.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::openDevice(std::string* error) {
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, got{};
  want.freq = mixer_.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &pull;
  want.userdata = &mixer_;
  // SDL converts to what the card takes; the mix is always made at the mixer's own rate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    if (error) *error = std::string("SDL audio device: ") + SDL_GetError();
    // Undoes the init above, and device_ stays 0, so endFrame goes on advancing the voices.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // From here endFrame returns early and the ring would never be filled again, so its memory is
  // dropped.
  capture(0);
  // SDL opens a device paused; pull is first called after this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// The two factors are multiplied only here: master 0.8 with duck 0.5 gives the mixer 0.4, and
// ending the duck brings back 0.8.
void AudioSystem::applyMaster() { mixer_.setMaster(master_ * duck_); }

void AudioSystem::setMasterVolume(float v) {
  v = clamp01(v);
  if (v == master_) return;
  master_ = v;
  applyMaster();
}

void AudioSystem::setDuck(float factor) {
  factor = clamp01(factor);
  if (factor == duck_) return;
  duck_ = factor;
  applyMaster();
}

bool AudioSystem::ensureLoaded(const std::string& clip) {
  // Failures are remembered too, so a missing file is tried and warned about once, not at each
  // play.
  if (auto it = loaded_.find(clip); it != loaded_.end()) return it->second;
  std::string err;
  auto data = std::make_shared<ClipData>();
  bool ok = !clip.empty() && readWav(assetDir_ + "/" + clip + ".wav", *data, &err);
  if (ok) {
    // The length is taken first because the move on the next line empties data.
    lengths_[clip] = data->seconds();
    mixer_.addClip(clip, std::move(data));
  } else {
    engine_.log().warning("audio: " +
                          (clip.empty() ? std::string("an audio source has no clip") : "cannot read the sound " + err));
  }
  loaded_[clip] = ok;
  return ok;
}

int AudioSystem::play(const std::string& clip, float volume, float pitch, bool loop) {
  if (!ensureLoaded(clip)) return -1;
  if (started_.size() >= 64) started_.erase(started_.begin());
  started_.push_back(clip);
  return mixer_.play(clip, volume, pitch, loop);
}

// Measures a clip without handing it to the mixer; an unreadable one is stored as 0 and not tried
// again.
float AudioSystem::clipLength(const std::string& clip) {
  if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
  ClipData data;
  float len = readWav(assetDir_ + "/" + clip + ".wav", data, nullptr) ? data.seconds() : 0;
  lengths_[clip] = len;
  return len;
}

void AudioSystem::capture(float seconds) {
  captureFrames_ =
      device_ == 0 && seconds > 0 ? static_cast<size_t>(seconds * static_cast<float>(mixer_.sampleRate())) : 0;
  // Two floats per frame: half a second at 48000 Hz is 24000 frames, 48000 floats. Each call
  // starts an empty recording.
  ring_.assign(2 * captureFrames_, 0.0f);
  ringAt_ = 0;
  ringFull_ = false;
}

std::vector<float> AudioSystem::captured() const {
  std::vector<float> out;
  // Until the ring has wrapped, only the part before ringAt_ holds sound. Afterwards ringAt_ is
  // the oldest frame: with 4 frames and ringAt_ at 1, the order is 1, 2, 3, 0.
  if (!ringFull_) return {ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(2 * ringAt_)};
  out.reserve(ring_.size());
  out.insert(out.end(), ring_.begin() + static_cast<std::ptrdiff_t>(2 * ringAt_), ring_.end());
  out.insert(out.end(), ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(2 * ringAt_));
  return out;
}

void AudioSystem::endFrame() {
  if (device_ != 0) return;  // the card's thread moves the voices on as it plays them
  owed_ += static_cast<double>(engine_.time().unscaledDeltaTime()) * mixer_.sampleRate();
  // The fraction is carried over so that no time is lost: at 1000.5 frames owed per update, 1000
  // are made, then 1001.
  int frames = static_cast<int>(owed_);
  owed_ -= frames;
  if (frames <= 0) return;
  if (captureFrames_ == 0) {
    mixer_.skip(frames);
    return;
  }
  std::vector<float> mix(2 * static_cast<size_t>(frames));
  mixer_.render(mix.data(), frames);
  for (int i = 0; i < frames; ++i) {
    ring_[2 * ringAt_] = mix[2 * static_cast<size_t>(i)];
    ring_[2 * ringAt_ + 1] = mix[2 * static_cast<size_t>(i) + 1];
    if (++ringAt_ == captureFrames_) {
      ringAt_ = 0;
      ringFull_ = true;
    }
  }
}

void setListenerVolume(Engine& engine, float volume) { engine.system<AudioSystem>().setMasterVolume(volume); }
float listenerVolume(Engine& engine) { return engine.system<AudioSystem>().masterVolume(); }

// ---------------------------------------------------------------- AudioSource

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("pitch", &AudioSource::pitch);
  t.field("loop", &AudioSource::loop);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.field("mute", &AudioSource::mute);
  t.action("Play", &AudioSource::play);
  t.action("Stop", &AudioSource::stop);
  t.action("PlayOneShot", &AudioSource::playOneShot);
}

AudioSystem& AudioSource::audio() const { return engine().system<AudioSystem>(); }

void AudioSource::play() {
  // The old voice goes first, since its number is about to be overwritten and could not be stopped
  // later.
  stop();
  // A muted source still gets a voice, at volume 0, so unmuting picks the clip up partway through.
  float v = mute ? 0 : clamp01(volume);
  voice_ = audio().play(clip, v, pitch, loop);
  appliedVolume_ = v;
  appliedPitch_ = pitch;
}

void AudioSource::stop() {
  if (voice_ >= 0) audio().stop(voice_);
  voice_ = -1;
}

void AudioSource::playOneShot(const std::string& clipName) {
  // The voice number is not kept, so stop and later volume or mute changes do not reach this
  // sound.
  audio().play(clipName, mute ? 0 : clamp01(volume), pitch, false);
}

void AudioSource::setVolume(float v) {
  // NaN would differ from appliedVolume_ at every comparison.
  if (!isFinite(v)) return;
  volume = v;
  if (voice_ < 0) return;
  float applied = mute ? 0 : clamp01(volume);
  if (applied != appliedVolume_) {
    audio().setVolume(voice_, applied);
    appliedVolume_ = applied;
  }
}

bool AudioSource::isPlaying() const { return voice_ >= 0 && audio().playing(voice_); }

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

// Picks up fields written directly, sending the mixer only what differs from the values last
// applied.
void AudioSource::update() {
  if (voice_ < 0) return;
  float v = mute ? 0 : clamp01(volume);
  if (v != appliedVolume_) {
    audio().setVolume(voice_, v);
    appliedVolume_ = v;
  }
  if (pitch != appliedPitch_ && isFinite(pitch)) {
    audio().setPitch(voice_, pitch);
    appliedPitch_ = pitch;
  }
}

// ---------------------------------------------------------------- EngineSound

void EngineSound::describe(TypeBuilder<EngineSound>& t) {
  t.looksOnly();
  t.field("idleRpm", &EngineSound::idleRpm);
  t.field("maxRpm", &EngineSound::maxRpm);
  t.field("cylinders", &EngineSound::cylinders);
  t.field("volume", &EngineSound::volume);
  t.field("readVehicle", &EngineSound::readVehicle);
  t.field("rpm", &EngineSound::rpm);
  t.field("throttle", &EngineSound::throttle);
}

float EngineSound::frequency() const {
  // The floor keeps a stalled engine audible. At 800 rpm, six cylinders give 800 / 60 * 3 = 40 Hz.
  float r = std::max(rpm, idleRpm * 0.5f);
  return r / 60.0f * static_cast<float>(std::max(cylinders, 1)) / 2.0f;
}

float EngineSound::loudness() const {
  // At least 1, so equal idle and top rpm do not divide by zero.
  float span = std::max(maxRpm - idleRpm, 1.0f);
  float rev = clamp01((rpm - idleRpm) / span);
  // The shares add up to 1 at full throttle and top rpm; at idle with no throttle and volume 0.6
  // the result is 0.27.
  return clamp01(volume) * (0.45f + 0.3f * clamp01(throttle) + 0.25f * rev);
}

EngineNote EngineSound::note() const { return {frequency(), loudness(), clamp01(throttle)}; }

void EngineSound::onEnable() {
  if (voice_ < 0) voice_ = engine().system<AudioSystem>().addEngine();
}

void EngineSound::update() {
  if (readVehicle) readVehicleState(*this);
  AudioSystem& audio = engine().system<AudioSystem>();
  // Also covers a voice number the mixer no longer knows, so the note comes back by itself.
  if (!audio.playing(voice_)) voice_ = audio.addEngine();
  audio.setEngine(voice_, note());
}

void EngineSound::onDisable() {
  if (voice_ >= 0) engine().system<AudioSystem>().stop(voice_);
  voice_ = -1;
}

void registerAudioComponents(Registry& r) {
  r.add<AudioSource>("AudioSource");
  r.add<EngineSound>("EngineSound");
}

}  // namespace mh
