/*
 * Decodes WAV files to mono floats, synthesises engine notes and mixes the voices into interleaved
 * stereo. Setters only store targets under mutex_; render, which may run on the sound card's
 * thread, eases the heard values toward them so that changes do not click. When nobody listens,
 * skip moves the voices on by the same time without making samples. Both drop a clip that has run
 * out, which is how playing turns false. Voice numbers come from a rising counter, so an old
 * number does not reach a newer voice.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace mh {

namespace {

constexpr float kTwoPi = 6.28318530718f;

uint32_t le32(const unsigned char* p) {
  // Built byte by byte, so neither the machine's byte order nor alignment matters: 44 AC 00 00
  // (hex) gives 44100.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A glide's share per sample: a change is mostly heard within `seconds`.
float glideRate(float seconds, int rate) { return 1 - std::exp(-1 / (seconds * static_cast<float>(rate))); }

// Loud moments bend instead of wrapping: untouched up to 0.8, then easing toward 1.
float limit(float x) {
  float a = std::fabs(x);
  if (a <= 0.8f) return x;
  // The curve leaves 0.8 with slope 1, so there is no kink: an input of 1.0 comes out near 0.95.
  float y = 0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f);
  return x < 0 ? -y : y;
}

}  // namespace

// Walks the file's chunks, keeping the format and the sample bytes, then converts them. On failure
// out is left untouched.
bool readWav(const std::string& path, ClipData& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot be opened");
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file");
  int channels = 0, bits = 0, rate = 0;
  const unsigned char* data = nullptr;
  size_t dataBytes = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    size_t len = le32(b.data() + at + 4);
    const unsigned char* body = b.data() + at + 8;
    // What the file really holds after this chunk header; a data chunk that claims more is cut to
    // it.
    size_t avail = b.size() - at - 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && len >= 16 && avail >= 16) {
      // Format code 1 is uncompressed PCM.
      if (le16(body) != 1) return fail("not plain PCM");
      channels = le16(body + 2);
      rate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      data = body;
      dataBytes = std::min(len, avail);
    }
    // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
    at += 8 + len + (len & 1);
  }
  // Also catches a file without a format chunk, whose channels are still 0, so frameBytes below
  // cannot be zero.
  if (!data || channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000)
    return fail("a WAV of a kind not read here (8 or 16 bits, mono or stereo)");
  size_t frameBytes = static_cast<size_t>(channels * bits / 8);
  // An incomplete last frame is dropped: 10 bytes of 16-bit stereo make 2 frames.
  size_t frames = dataBytes / frameBytes;
  out.rate = rate;
  out.samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) {
      const unsigned char* s = data + i * frameBytes + static_cast<size_t>(c * bits / 8);
      // 16-bit samples are signed, 8-bit ones unsigned around 128: a byte of 192 becomes 0.5.
      sum += bits == 16 ? static_cast<float>(static_cast<int16_t>(le16(s))) / 32768.0f
                        : (static_cast<float>(s[0]) - 128.0f) / 128.0f;
    }
    // Averaging the channels rather than adding them keeps the result within -1..1.
    out.samples[i] = sum / static_cast<float>(channels);
  }
  return true;
}

// Adds to what out already holds, so the caller clears it first. osc carries the phase, noise and
// firing from call to call, which joins consecutive blocks without a jump.
void synthesizeEngine(const EngineNote& note, int sampleRate, float* out, int count, EngineOscillator& osc) {
  if (note.hz <= 0 || note.loudness <= 0) return;
  const float load = std::clamp(note.load, 0.0f, 1.0f);
  // Beats per sample: 40 Hz at 48000 is 1/1200, so a firing comes every 1200 samples.
  const double step = static_cast<double>(note.hz) / sampleRate;
  // Each firing rings the exhaust: a short resonance whose pitch rises with the revs and the
  // load, heard on a phone's small speaker where the low firing note itself is not.
  const float ring = std::min(220 + note.hz * 3.2f + load * 180, 0.45f * static_cast<float>(sampleRate));
  // The pop fades with a time constant of 10 ms without load and 6 ms at full load.
  const float ringDecay = 1 / (0.006f + 0.004f * (1 - load));  // per second
  const float bright = 0.45f + 0.55f * load;
  const float raspGain = 0.10f + 0.35f * load;
  // The cylinders are not quite alike: a little unevenness in their beats is what makes a note
  // an engine rather than a tone.
  static constexpr float kUneven[4] = {1.0f, 0.96f, 0.99f, 0.95f};
  for (int i = 0; i < count; ++i) {
    osc.phase += step;
    if (osc.phase >= 1) {
      osc.phase -= std::floor(osc.phase);
      // Steps through the four kUneven levels, whatever the number of cylinders.
      osc.firing = (osc.firing + 1) & 3;
    }
    const float p = static_cast<float>(osc.phase);
    const float a = kTwoPi * p;
    // The overtones are whole multiples of the beat, so the wave meets itself where the phase
    // wraps.
    float body = std::sin(a) + 0.5f * bright * std::sin(2 * a + 0.4f) + 0.33f * bright * std::sin(3 * a + 0.9f) +
                 0.2f * bright * std::sin(4 * a + 1.7f);
    const float since = p / note.hz;  // seconds since this firing
    float pop = std::exp(-since * ringDecay) * std::sin(kTwoPi * ring * since);
    // A xorshift generator: a state of zero would stay zero, so the noise must start from another
    // value.
    osc.noise ^= osc.noise << 13;
    osc.noise ^= osc.noise >> 17;
    osc.noise ^= osc.noise << 5;
    float white = static_cast<float>(osc.noise & 0xffff) / 32768.0f - 1;
    // A simple low-pass that takes the edge off the white noise; the next line makes it strongest
    // right after each firing.
    osc.rasp += (white - osc.rasp) * 0.35f;
    float rasp = osc.rasp * std::exp(-p * 5) * raspGain;
    out[i] += note.loudness * kUneven[osc.firing] * (0.32f * body + 0.42f * pop + rasp);
  }
}

Mixer::Mixer(int sampleRate) : rate_(std::max(8000, sampleRate)) {}

void Mixer::addClip(const std::string& name, std::shared_ptr<const ClipData> clip) {
  std::lock_guard lock(mutex_);
  // Voices already playing an earlier clip of this name hold their own pointer to it and play on.
  clips_[name] = std::move(clip);
}

bool Mixer::hasClip(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return clips_.count(name) > 0;
}

int Mixer::play(const std::string& clip, float volume, float pitch, bool loop) {
  std::lock_guard lock(mutex_);
  auto it = clips_.find(clip);
  // Refusing an empty clip here lets advance and render index the samples and wrap by their count
  // unchecked.
  if (it == clips_.end() || it->second->samples.empty()) return -1;
  Voice v;
  v.clip = it->second;
  v.loop = loop;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.pitch = std::clamp(pitch, 0.05f, 8.0f);
  int id = next_++;
  voices_[id] = std::move(v);
  return id;
}

int Mixer::addEngine() {
  std::lock_guard lock(mutex_);
  Voice v;
  v.engine = true;
  v.volume = 1;
  int id = next_++;
  voices_[id] = std::move(v);
  return id;
}

void Mixer::setEngine(int voice, const EngineNote& note) {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.engine) return;
  EngineNote n = note;
  // One bad value rejects the whole note: once eased into v.heard, a NaN would never leave it.
  if (!std::isfinite(n.hz) || !std::isfinite(n.loudness) || !std::isfinite(n.load)) return;
  n.hz = std::clamp(n.hz, 0.0f, 2000.0f);
  n.loudness = std::clamp(n.loudness, 0.0f, 1.0f);
  n.load = std::clamp(n.load, 0.0f, 1.0f);
  Voice& v = it->second;
  // A note that starts from silence starts at its pitch, rather than sweeping up to it.
  if (v.heard.loudness <= 0 && v.note.loudness <= 0) v.heard.hz = n.hz;
  v.note = n;
}

void Mixer::setVolume(int voice, float volume) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(voice); it != voices_.end() && std::isfinite(volume))
    it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::setPitch(int voice, float pitch) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(voice); it != voices_.end() && std::isfinite(pitch))
    it->second.pitch = std::clamp(pitch, 0.05f, 8.0f);
}

void Mixer::stop(int voice) {
  std::lock_guard lock(mutex_);
  // Cut at once, without a fade; an unknown number changes nothing.
  voices_.erase(voice);
}

bool Mixer::playing(int voice) const {
  std::lock_guard lock(mutex_);
  return voices_.count(voice) > 0;
}

size_t Mixer::voices() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::setMaster(float volume) {
  std::lock_guard lock(mutex_);
  if (std::isfinite(volume)) master_ = std::clamp(volume, 0.0f, 1.0f);
}

// Moves one voice on without sound, the heard values jumping to their targets; false means the
// clip has ended and the caller should erase it. The caller holds mutex_.
bool Mixer::advance(Voice& v, int frames) {
  if (v.engine) {
    v.heard = v.note;
    v.gain = v.volume;
    v.osc.phase = std::fmod(v.osc.phase + static_cast<double>(v.note.hz) * frames / rate_, 1.0);
    return true;
  }
  v.gain = v.volume;
  const double size = static_cast<double>(v.clip->samples.size());
  // Clip samples per output sample, times frames: a 22050 Hz clip in a 44100 Hz mix at pitch 1
  // moves 240 samples in 480 frames.
  v.position += static_cast<double>(v.clip->rate) / rate_ * v.pitch * frames;
  if (v.position < size) return true;
  if (!v.loop) return false;
  // Keeps the overshoot, so a loop stays in time: position 1003 in 1000 samples becomes 3.
  v.position = std::fmod(v.position, size);
  return true;
}

void Mixer::skip(int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  masterHeard_ = master_;
  for (auto it = voices_.begin(); it != voices_.end();)
    it = advance(it->second, frames) ? std::next(it) : voices_.erase(it);
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  // Held for the whole block, so a setter called meanwhile waits until the mix is done.
  std::lock_guard lock(mutex_);
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  scratch_.assign(static_cast<size_t>(frames), 0.0f);
  // Clip gains and the master follow within about 5 ms, engine notes within about 40 ms.
  const float fast = glideRate(0.005f, rate_), slow = glideRate(0.04f, rate_);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // Volumes are clamped to 0 or more, so a negative gain can only mean not heard yet: the voice
    // starts at its volume instead of fading in.
    if (v.gain < 0) v.gain = v.volume;
    bool ended = false;
    if (v.engine) {
      // The note glides in small blocks: smooth to the ear, cheap to follow.
      std::fill(scratch_.begin(), scratch_.end(), 0.0f);
      constexpr int kBlock = 32;
      for (int at = 0; at < frames; at += kBlock) {
        int n = std::min(kBlock, frames - at);
        // The per-sample glide taken n times at once, so a shorter last block moves proportionally
        // less: 700 frames are 21 blocks of 32 and one of 28.
        float k = 1 - std::pow(1 - slow, static_cast<float>(n));
        v.heard.hz += (v.note.hz - v.heard.hz) * k;
        v.heard.loudness += (v.note.loudness - v.heard.loudness) * k;
        v.heard.load += (v.note.load - v.heard.load) * k;
        v.gain += (v.volume - v.gain) * k;
        // The gain goes into a copy; multiplied into v.heard it would pile up block after block.
        EngineNote n2 = v.heard;
        n2.loudness *= v.gain;
        synthesizeEngine(n2, rate_, scratch_.data() + at, n, v.osc);
      }
      for (int i = 0; i < frames; ++i) {
        out[2 * i] += scratch_[static_cast<size_t>(i)];
        out[2 * i + 1] += scratch_[static_cast<size_t>(i)];
      }
    } else {
      const std::vector<float>& s = v.clip->samples;
      const double size = static_cast<double>(s.size());
      const double step = static_cast<double>(v.clip->rate) / rate_ * v.pitch;
      for (int i = 0; i < frames; ++i) {
        v.gain += (v.volume - v.gain) * fast;
        auto j = static_cast<size_t>(v.position);
        double f = v.position - static_cast<double>(j);
        // The neighbour to blend with after the last sample is the first one in a loop, otherwise
        // the last again.
        size_t k = j + 1 < s.size() ? j + 1 : (v.loop ? 0 : j);
        float x = static_cast<float>(s[j] * (1 - f) + s[k] * f) * v.gain;
        out[2 * i] += x;
        out[2 * i + 1] += x;
        v.position += step;
        // Checked after each step, so the next pass always indexes inside the clip.
        if (v.position >= size) {
          if (!v.loop) {
            ended = true;
            break;
          }
          v.position = std::fmod(v.position, size);
        }
      }
    }
    it = ended ? voices_.erase(it) : std::next(it);
  }
  for (int i = 0; i < frames; ++i) {
    masterHeard_ += (master_ - masterHeard_) * fast;
    // Limiting comes after the master volume, so a crowded mix turned down is bent less or not at
    // all.
    out[2 * i] = limit(out[2 * i] * masterHeard_);
    out[2 * i + 1] = limit(out[2 * i + 1] * masterHeard_);
  }
}

}  // namespace mh
