/*
 * Plays sound clips and a synthesised engine note through one of two outputs: a silent one that
 * only keeps time, or the sound card. AudioSystem starts silent and swaps outputs when openDevice
 * succeeds; it loads a clip on first use and returns a voice number, or -1 when nothing started.
 * AudioSource holds that number to stop its sound or change its volume. EngineSound turns rpm and
 * throttle into a pitch and a loudness, which the audio thread reads through atomics. Silent
 * voices run out only as endFrame advances them.
 */
#include "engine/audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace mh {

namespace {

std::string defaultSoundDir() {
  // An empty variable counts as unset and falls through to the directory fixed at compile time.
  if (const char* env = std::getenv("MUDHAUL_ASSETS"); env && *env) return std::string(env) + "/sounds";
  return std::string(MH_ASSET_DIR) + "/sounds";
}

// Seconds of sound in a WAV file, read from its header; 0 when unreadable.
float wavLength(const std::string& path) {
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &format, &buf, &len)) return 0;
  SDL_FreeWAV(buf);
  // A frame holds one sample per channel: 16-bit stereo is 16 / 8 * 2 = 4 bytes, so 176400 bytes
  // at 44100 Hz last one second.
  int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
  return frameBytes > 0 && format.freq > 0 ? static_cast<float>(len) / static_cast<float>(frameBytes * format.freq) : 0;
}

// Headless: nothing is heard, but what plays and for how long is tracked, so components
// that ask whether a sound still plays get the answer they would with a sound card.
class SilentOutput : public AudioOutput {
 public:
  bool load(const std::string& name, const std::string& path, std::string* error) override {
    float len = wavLength(path);
    if (len <= 0) {
      if (error) *error = "cannot read the sound " + path;
      return false;
    }
    lengths_[name] = len;
    return true;
  }
  int play(const std::string& name, float, float pitch, bool loop) override {
    auto it = lengths_.find(name);
    if (it == lengths_.end()) return -1;
    int id = next_++;
    // Pitch shortens or stretches the clip: 2 s at pitch 0.5 lasts 4 s. The floor of 0.05 keeps a
    // zero or negative pitch out of the division.
    voices_[id] = {loop, it->second / std::max(0.05f, pitch)};
    return id;
  }
  void setVolume(int, float) override {}
  void stop(int voice) override { voices_.erase(voice); }
  bool playing(int voice) const override { return voices_.count(voice) > 0; }
  void setMaster(float) override {}
  void setEngineTone(float, float) override {}
  void advance(float dt) override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      it->second.remaining -= dt;
      // A looping voice ignores its remaining time and ends only through stop.
      if (!it->second.loop && it->second.remaining <= 0)
        it = voices_.erase(it);
      else
        ++it;
    }
  }
  bool audible() const override { return false; }

 private:
  struct Voice {
    bool loop;
    float remaining;
  };
  std::unordered_map<std::string, float> lengths_;
  std::map<int, Voice> voices_;
  int next_ = 1;
};

// The sound card through SDL2_mixer: clips on mixer channels, the engine note on the
// music hook (synthesised in the audio thread from two numbers handed over atomically).
class MixerOutput : public AudioOutput {
 public:
  static constexpr int kRate = 44100;

  // The hook goes first because it calls back into this object, and the device closes before the
  // sample buffers are freed. A failed open has already undone its own steps, so there is nothing
  // to do then.
  ~MixerOutput() override {
    if (!open_) return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = std::string("SDL audio: ") + SDL_GetError();
      return false;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
      if (error) *error = std::string("SDL_mixer: ") + Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    open_ = true;
    Mix_AllocateChannels(32);
    // 0 marks a channel without a voice; voice ids start at 1.
    owner_.assign(32, 0);
    // SDL_mixer keeps this pointer until the destructor clears the hook, so the object must stay
    // at one address while open.
    Mix_HookMusic(&MixerOutput::engineHook, this);
    return true;
  }

  bool load(const std::string& name, const std::string& path, std::string* error) override {
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
      if (error) *error = "cannot read the sound " + path + ": " + Mix_GetError();
      return false;
    }
    chunks_[name] = {c, {}};
    return true;
  }

  int play(const std::string& name, float volume, float pitch, bool loop) override {
    Mix_Chunk* c = chunkFor(name, pitch);
    if (!c) return -1;
    // Channel -1 asks for any free one, and the call fails when all are busy. A loop count of -1
    // repeats forever, 0 plays once.
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) return -1;
    if (static_cast<size_t>(ch) >= owner_.size()) owner_.resize(static_cast<size_t>(ch) + 1, 0);
    // A channel keeps the volume of its previous sound, so it is set on every play.
    Mix_Volume(ch, static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
    int id = next_++;
    owner_[static_cast<size_t>(ch)] = id;
    voiceChannel_[id] = ch;
    return id;
  }
  void setVolume(int voice, float volume) override {
    if (int ch = channelOf(voice); ch >= 0)
      Mix_Volume(ch, static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
  }
  void stop(int voice) override {
    // A voice whose channel has passed to a newer sound yields -1 here, so a late stop cannot cut
    // that sound off.
    if (int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
    voiceChannel_.erase(voice);
  }
  bool playing(int voice) const override {
    int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch);
  }
  void setMaster(float v) override {
    Mix_MasterVolume(static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME)));
    // The mixer's master volume covers channels only, not the music hook, so fill applies this
    // copy to the engine note.
    master_.store(clamp01(v));
  }
  void setEngineTone(float hz, float loudness) override {
    hz_.store(hz);
    loud_.store(loudness);
  }
  bool audible() const override { return true; }

 private:
  struct Chunk {
    Mix_Chunk* chunk;
    std::vector<Uint8> data;  // owned samples of a re-pitched copy
  };
  bool open_ = false;
  std::unordered_map<std::string, Chunk> chunks_;
  std::vector<int> owner_;  // channel -> the voice id playing there
  std::unordered_map<int, int> voiceChannel_;
  int next_ = 1;
  std::atomic<float> hz_{0}, loud_{0}, master_{1};
  // Phase, noise and the smoothed values carry over from one buffer to the next so the wave joins
  // up. Only fill uses them, on the audio thread, which is why they are not atomic.
  double phase_ = 0;
  uint32_t noise_ = 0x1234567u;
  float smoothHz_ = 0, smoothLoud_ = 0;

  // Channels are reused, so the owner is checked as well. If voice 7 played on channel 3 and voice
  // 9 took that channel later, owner_[3] is 9 and voice 7 gives -1.
  int channelOf(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return -1;
    auto ch = static_cast<size_t>(it->second);
    return ch < owner_.size() && owner_[ch] == voice ? it->second : -1;
  }

  // SDL_mixer has no pitch; a re-pitched copy (in steps of 5%) is made once and kept.
  Mix_Chunk* chunkFor(const std::string& name, float pitch) {
    auto base = chunks_.find(name);
    if (base == chunks_.end()) return nullptr;
    // Pitch 1.13 becomes round(22.6) / 20 = 1.15. Clamping and rounding leave at most 76 different
    // steps, which bounds the copies kept per clip.
    float step = std::round(clamp(pitch, 0.25f, 4.0f) * 20) / 20;
    if (std::fabs(step - 1) < 0.01f) return base->second.chunk;
    std::string key = name + "@" + std::to_string(step);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk;
    const auto* src = reinterpret_cast<const Sint16*>(base->second.chunk->abuf);
    size_t frames = base->second.chunk->alen / 4;  // 16-bit stereo
    auto outFrames = static_cast<size_t>(static_cast<double>(frames) / step);
    Chunk c{nullptr, std::vector<Uint8>(outFrames * 4)};
    auto* dst = reinterpret_cast<Sint16*>(c.data.data());
    for (size_t i = 0; i < outFrames; ++i) {
      // Linear interpolation between neighbouring source frames: at step 1.25, output frame 3
      // reads position 3.75, a quarter of frame 3 and three quarters of frame 4.
      double at = static_cast<double>(i) * step;
      auto j = static_cast<size_t>(at);
      double f = at - static_cast<double>(j);
      // The last source frame has no successor, so it is blended with itself.
      size_t k = std::min(j + 1, frames - 1);
      for (int s = 0; s < 2; ++s)
        dst[i * 2 + static_cast<size_t>(s)] = static_cast<Sint16>(src[j * 2 + static_cast<size_t>(s)] * (1 - f) +
                                                                  src[k * 2 + static_cast<size_t>(s)] * f);
    }
    // The chunk points at these samples without copying them. Moving the vector into the map keeps
    // its buffer in place, so the pointer stays valid for as long as the map entry does.
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    auto& stored = chunks_[key] = std::move(c);
    return stored.chunk;
  }

  static void engineHook(void* self, Uint8* stream, int len) {
    static_cast<MixerOutput*>(self)->fill(reinterpret_cast<Sint16*>(stream), len / 4);
  }
  void fill(Sint16* out, int frames) {
    // Glide to the new note within a buffer or two, so rpm steps do not click.
    smoothHz_ += (hz_.load() - smoothHz_) * 0.3f;
    // Each buffer closes 30% of the gap: from 0 towards 1 it goes 0.3, 0.51, 0.657. Setting the
    // loudness to 0 therefore fades the engine out.
    smoothLoud_ += (loud_.load() * master_.load() - smoothLoud_) * 0.3f;
    std::vector<float> mono(static_cast<size_t>(frames));
    synthesizeEngine(smoothHz_, smoothLoud_, kRate, mono.data(), frames, phase_, noise_);
    for (int i = 0; i < frames; ++i) {
      auto s = static_cast<Sint16>(clamp(mono[static_cast<size_t>(i)], -1, 1) * 32000);
      out[2 * i] = out[2 * i + 1] = s;
    }
  }
};

}  // namespace

// Phase and noise belong to the caller and are advanced in place, so successive calls continue one
// wave. A silent call leaves both untouched.
void synthesizeEngine(float hz, float loudness, int sampleRate, float* out, int count, double& phase, uint32_t& noise) {
  if (hz <= 0 || loudness <= 0) {
    for (int i = 0; i < count; ++i) out[i] = 0;
    return;
  }
  // Cycles per sample: 441 Hz at 44100 gives 0.01, a cycle of 100 samples.
  const double step = static_cast<double>(hz) / sampleRate;
  for (int i = 0; i < count; ++i) {
    phase += step;
    if (phase >= 1) phase -= 1;
    auto p = static_cast<float>(phase) * 2 * kPi;
    // A rumble of a few harmonics, with a burst of noise at each firing.
    float tone =
        0.55f * std::sin(p) + 0.28f * std::sin(2 * p + 0.5f) + 0.12f * std::sin(3 * p + 1.1f) + 0.05f * std::sin(5 * p);
    // A xorshift generator; the state must not be zero, since zero would only ever produce zero.
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    float n = static_cast<float>(noise & 0xffff) / 32768.0f - 1;
    // Falls from 1 at the start of the cycle to about 0.0025 at its end, which confines the noise
    // to the firing.
    float pulse = std::exp(-static_cast<float>(phase) * 6);
    // The harmonic weights add up to 1, so a sample can reach 0.8 + 0.25 = 1.05 times the
    // loudness; fill clamps before converting to 16 bits.
    out[i] = loudness * (tone * 0.8f + n * pulse * 0.25f);
  }
}

// ---------------------------------------------------------------- the system

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), output_(std::make_unique<SilentOutput>()), assetDir_(defaultSoundDir()) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::openDevice(std::string* error) {
  if (output_->audible()) return true;
  auto mixer = std::make_unique<MixerOutput>();
  if (!mixer->open(error)) return false;
  // Reached only once the mixer is open; on failure the silent output stays in use.
  output_ = std::move(mixer);
  loaded_.clear();  // clips are loaded again into the mixer on first use
  output_->setMaster(master_ * duck_);
  return true;
}

void AudioSystem::setMasterVolume(float v) {
  v = clamp01(v);
  if (v == master_) return;
  master_ = v;
  // The two factors multiply, so master 0.8 ducked by 0.5 plays at 0.4 and returns to 0.8 when the
  // duck is lifted.
  output_->setMaster(master_ * duck_);
}

void AudioSystem::setDuck(float factor) {
  factor = clamp01(factor);
  if (factor == duck_) return;
  duck_ = factor;
  output_->setMaster(master_ * duck_);
}

bool AudioSystem::ensureLoaded(const std::string& clip) {
  if (auto it = loaded_.find(clip); it != loaded_.end()) return it->second;
  std::string err;
  bool ok = !clip.empty() && output_->load(clip, assetDir_ + "/" + clip + ".wav", &err);
  if (!ok) engine_.log().warning("audio: " + (clip.empty() ? std::string("an audio source has no clip") : err));
  // Failures are remembered too: a missing clip is warned about once and not tried again until
  // openDevice clears the table.
  loaded_[clip] = ok;
  return ok;
}

int AudioSystem::play(const std::string& clip, float volume, float pitch, bool loop) {
  if (!ensureLoaded(clip)) return -1;
  // Keeps the last 64 clips requested, dropping the oldest; clips that failed to load are not
  // recorded.
  if (started_.size() >= 64) started_.erase(started_.begin());
  started_.push_back(clip);
  return output_->play(clip, volume, pitch, loop);
}

// The length at pitch 1, read from the file whichever output is in use. An unreadable file is
// cached as 0.
float AudioSystem::clipLength(const std::string& clip) {
  if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
  float len = wavLength(assetDir_ + "/" + clip + ".wav");
  lengths_[clip] = len;
  return len;
}

// Unscaled time, so silent voices run out at real speed whatever the game's time scale.
void AudioSystem::endFrame() { output_->advance(engine_.time().unscaledDeltaTime()); }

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
  // A source holds one voice at a time, so playing again restarts it.
  stop();
  float v = mute ? 0 : clamp01(volume);
  voice_ = audio().play(clip, v, pitch, loop);
  appliedVolume_ = v;
}

void AudioSource::stop() {
  if (voice_ >= 0) audio().stop(voice_);
  voice_ = -1;
}

void AudioSource::playOneShot(const std::string& clipName) {
  // The voice number is not kept, so stop, disabling and later volume changes do not reach a
  // one-shot.
  audio().play(clipName, mute ? 0 : clamp01(volume), pitch, false);
}

void AudioSource::setVolume(float v) {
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

// Picks up direct writes to volume and mute, calling the output only on a change. Clip, pitch and
// loop take effect at the next play.
void AudioSource::update() {
  if (voice_ < 0) return;
  float v = mute ? 0 : clamp01(volume);
  if (v != appliedVolume_) {
    audio().setVolume(voice_, v);
    appliedVolume_ = v;
  }
}

// ---------------------------------------------------------------- EngineSound

void EngineSound::describe(TypeBuilder<EngineSound>& t) {
  t.field("idleRpm", &EngineSound::idleRpm);
  t.field("maxRpm", &EngineSound::maxRpm);
  t.field("cylinders", &EngineSound::cylinders);
  t.field("volume", &EngineSound::volume);
  t.field("readVehicle", &EngineSound::readVehicle);
  t.field("rpm", &EngineSound::rpm);
  t.field("throttle", &EngineSound::throttle);
}

// In a four-stroke engine each cylinder fires every second turn: 3000 rpm with 6 cylinders is 50 *
// 6 / 2 = 150 Hz. The floor at half idle keeps a note at very low rpm.
float EngineSound::frequency() const {
  float r = std::max(rpm, idleRpm * 0.5f);
  return r / 60.0f * static_cast<float>(std::max(cylinders, 1)) / 2.0f;
}

float EngineSound::loudness() const {
  float span = std::max(maxRpm - idleRpm, 1.0f);
  float rev = clamp01((rpm - idleRpm) / span);
  return clamp01(volume) * (0.45f + 0.3f * clamp01(throttle) + 0.25f * rev);
}

void EngineSound::update() {
  if (readVehicle) readVehicleState(*this);
  // There is one engine tone for the whole system, so with several of these enabled the last to
  // update is heard.
  engine().system<AudioSystem>().setEngineTone(frequency(), loudness());
}

void EngineSound::onDisable() { engine().system<AudioSystem>().setEngineTone(0, 0); }

void registerAudioComponents(Registry& r) {
  r.add<AudioSource>("AudioSource");
  r.add<EngineSound>("EngineSound");
}

}  // namespace mh
