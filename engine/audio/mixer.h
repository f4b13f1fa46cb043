// The game's own software mixer: every sound that is heard goes through it, so what a player
// would hear can be rendered and measured without a sound card (tests, headless captures).
//
// Voices are clips (mono samples at their own rate, played at any pitch, once or looped) and
// synthesised engine notes (a pitch, a loudness and a load, followed smoothly). Volumes, the
// pitch and the master volume glide to a new value over a few milliseconds, so a change made
// once a frame never clicks. The mix is stereo float; render() adds nothing past -1..1 (a
// soft limit keeps loud moments from wrapping).
//
// Thread safety: every member locks one mutex, so the main thread may change voices while
// the sound card's thread renders.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mh {

// A sound clip: mono samples -1..1 at `rate` Hz.
struct ClipData {
  std::vector<float> samples;
  int rate = 22050;
  float seconds() const { return rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(rate) : 0; }
};

// Reads a PCM WAV file (8 or 16 bits, mono or stereo, any rate) into a mono clip. False with
// a reason when the file is missing, not a WAV or of a kind not read here.
bool readWav(const std::string& path, ClipData& out, std::string* error);

// What an engine note sounds like at one moment.
struct EngineNote {
  float hz = 0;        // firing frequency: rpm / 60 * cylinders / 2
  float loudness = 0;  // 0..1
  float load = 0;      // 0..1: how hard the engine works (throttle); a harder, raspier note
};

// The state of an engine note's oscillator, kept across buffers so they join without clicks.
struct EngineOscillator {
  double phase = 0;  // 0..1 through one firing
  uint32_t noise = 0x2545F491u;
  float rasp = 0;  // the filtered noise
  int firing = 0;  // which cylinder fires now: each has its own small difference
};

// Adds `count` mono samples of the note to `out` (which it does not clear).
void synthesizeEngine(const EngineNote& note, int sampleRate, float* out, int count, EngineOscillator& osc);

class Mixer {
 public:
  static constexpr int kDefaultRate = 44100;
  explicit Mixer(int sampleRate = kDefaultRate);

  int sampleRate() const { return rate_; }

  void addClip(const std::string& name, std::shared_ptr<const ClipData> clip);
  bool hasClip(const std::string& name) const;

  // A clip voice; -1 when the clip is unknown.
  int play(const std::string& clip, float volume, float pitch, bool loop);
  // An engine note, silent until set.
  int addEngine();
  void setEngine(int voice, const EngineNote& note);
  void setVolume(int voice, float volume);
  void setPitch(int voice, float pitch);
  void stop(int voice);
  bool playing(int voice) const;
  size_t voices() const;

  void setMaster(float volume);

  // Mixes `frames` stereo frames into out[2 * frames] (overwriting it) and moves every voice on.
  void render(float* out, int frames);
  // Moves every voice on by `frames` without mixing: what plays ends as it would have.
  void skip(int frames);

 private:
  struct Voice {
    bool engine = false;
    std::shared_ptr<const ClipData> clip;
    double position = 0;  // in the clip's samples
    float pitch = 1;
    bool loop = false;
    float volume = 0;  // wanted
    float gain = -1;   // heard now, gliding to volume (-1: not started, starts at volume)
    EngineNote note;   // wanted
    EngineNote heard;  // gliding to note
    EngineOscillator osc;
  };
  int rate_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const ClipData>> clips_;
  std::map<int, Voice> voices_;
  int next_ = 1;
  float master_ = 1, masterHeard_ = 1;
  std::vector<float> scratch_;
  bool advance(Voice& v, int frames);  // false once a clip voice has ended
};

}  // namespace mh
