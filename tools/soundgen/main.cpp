// soundgen: synthesizes the game's sounds from code — the match's game sounds, the UI clicks and
// the stage music loops — and writes them under <out>/Audio/{Game,UI,Music}/.
//
//   soundgen <asset-root>
//
// Everything is made from oscillators, noise, envelopes and simple filters with a fixed seed, so
// a run always makes the same sounds. Short effects are 16-bit mono WAV; music and the long buff
// loop are Ogg Vorbis. Loops are rendered with their tails wrapped round to the start, so they
// repeat without a seam.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every time in seconds becomes a sample count through this rate, the filters derive their
// coefficients from it, and Write puts it in the file header.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

// [SECTION] Basics

struct Rng {
  // A state of zero would stay zero, since Next only shifts and xors it. The constant added in the
  // constructor gives seed 0 a usable state.
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  /// -1..1
  double Noise() { return static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 52) - 1.0; }
  // Returns 0 to n-1; n must be positive.
  int Int(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

// Rounds to the nearest sample, so 0.25 s is 5512.5 and gives 5513. The time must not be negative,
// because the result is unsigned.
size_t Frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// Note 69 is 440 Hz and 12 notes double the frequency, so 81 gives 880 Hz and 57 gives 220 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// The phase of these three oscillators counts cycles, not radians, and must not be negative
// because fmod keeps the sign. duty is the part of the cycle spent at +1.
double Square(double phase, double duty = 0.5) { return std::fmod(phase, 1.0) < duty ? 1.0 : -1.0; }
double Saw(double phase) { return 2.0 * std::fmod(phase, 1.0) - 1.0; }
// Starts a cycle at -1, peaks at +1 at phase 0.5 and returns to -1, so unlike a sine it does not
// start from zero.
double Triangle(double phase) { return 1.0 - 4.0 * std::fabs(std::fmod(phase, 1.0) - 0.5); }

/// Attack/decay envelope: linear attack, exponential decay with time constant `decay`.
double AD(double t, double attack, double decay) {
  if (t < 0) return 0;
  // With an attack of 0 this branch is never taken, so there is no division by zero.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

/// One-pole low-pass, cutoff in Hz (may change per sample).
struct LowPass {
  // The last output is the filter's whole memory, so each filter stage needs its own instance and
  // must be fed its samples in order.
  double y = 0;
  double Step(double x, double cutoff) {
    // The share of the distance to the input covered in one sample. At 900 Hz it is 1 -
    // exp(-0.256), about 0.23; a higher cutoff follows the input faster.
    double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
    y += a * (x - y);
    return y;
  }
};

/// Band-pass biquad (constant peak gain), for formants.
struct BandPass {
  // The coefficients start at zero, so Step returns silence until Set is called. Set leaves the x
  // and y history alone, which lets Wow retune a running filter on each sample.
  double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void Set(double hz, double q) {
    // w is the centre frequency in radians per sample, and a larger q makes the band narrower.
    // Dividing by a0 here saves a division in Step. The b1 coefficient of this filter type is
    // zero, so Step has no x1 term.
    double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  double Step(double x) {
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must be moved on before the newer one overwrites it.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Scales the whole buffer so that its largest absolute sample equals peak, which raises quiet
// sounds as well as lowering loud ones.
void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  // A silent or empty buffer is left alone, since the scale would divide by zero.
  if (m <= 0) return;
  for (float& v : b) v *= peak / m;
}

/// Short fades at both ends so a one-shot never clicks.
void EdgeFade(Buffer& b, double inSec = 0.002, double outSec = 0.01) {
  // Both lengths are capped at the buffer size, so a very short sound stays within bounds. The
  // gain starts at 0 in both loops, which makes the first and the last sample exactly zero.
  size_t in = std::min(b.size(), Frames(inSec)), out = std::min(b.size(), Frames(outSec));
  for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

/// Adds `voice(t)` for `seconds` starting at `start` seconds; with `wrap`, samples past the end
/// of the buffer go round to its start (for seamless loops).
void Mix(Buffer& b, double start, double seconds, const std::function<double(double)>& voice, bool wrap) {
  size_t s0 = Frames(start), n = Frames(seconds);
  // The voice is called once per sample, in order, with time counted from its own start. The noise
  // voices depend on that order because each call draws the next random number.
  for (size_t i = 0; i < n; ++i) {
    size_t at = s0 + i;
    if (at >= b.size()) {
      if (!wrap) break;
      // The modulo, rather than one subtraction, also handles a voice that is longer than the
      // whole buffer.
      at %= b.size();
    }
    // Samples are added, so overlapping voices may go past 1.0 here; Write scales the finished
    // buffer.
    b[at] += static_cast<float>(voice(static_cast<double>(i) / kRate));
  }
}

// [SECTION] Instruments (each returns a voice: t seconds → sample)

std::function<double(double)> Mallet(double hz, double decay, const std::vector<std::pair<double, double>>& partials) {
  // Capturing by value copies the partials, which the returned voice needs because the list passed
  // in by Marimba or Xylophone is gone by the time it is played.
  return [=](double t) {
    double v = 0;
    // Higher partials die away faster, as the decay is divided by the ratio: with decay 0.35 the
    // partial at ratio 4 has a time constant of about 0.09 s.
    for (auto [ratio, amp] : partials) v += amp * std::sin(kTwoPi * hz * ratio * t) * std::exp(-t * ratio / decay);
    // With a 10 s decay this envelope is almost flat; its main effect is the 2 ms attack.
    return v * AD(t, 0.002, 10.0);
  };
}
std::function<double(double)> Marimba(double hz, double decay = 0.35) {
  return Mallet(hz, decay, {{1.0, 1.0}, {4.0, 0.25}, {10.0, 0.06}});
}
std::function<double(double)> Xylophone(double hz, double decay = 0.25) {
  // The upper partials are stronger than in Marimba, which gives a brighter and harder tone.
  return Mallet(hz, decay, {{1.0, 1.0}, {3.93, 0.45}, {9.2, 0.15}});
}
std::function<double(double)> Pluck(double hz, double length, double bright) {
  return [=](double t) {
    // After length the note fades with a 20 ms time constant instead of stopping dead. Its own
    // decay has by then brought it to about e^-2, or 0.14.
    double env = AD(t, 0.004, length * 0.5) * (t < length ? 1.0 : std::exp(-(t - length) / 0.02));
    double p = hz * t;
    // bright blends the two waves: 0 is a pure sine, 1 a pure saw.
    return env * (Saw(p) * bright + std::sin(kTwoPi * p) * (1 - bright));
  };
}
std::function<double(double)> Chip(double hz, double length, double duty) {
  return [=](double t) {
    // The decay is 2.5 times the length, so the note stays fairly level and is still at about 0.67
    // when the release begins.
    double env = (t < length ? 1.0 : std::exp(-(t - length) / 0.015)) * AD(t, 0.003, length * 2.5);
    return env * Square(hz * t, duty) * 0.6;
  };
}
std::function<double(double)> Pad(double hz, double length) {
  return [=](double t) {
    double env = std::min(1.0, t / 0.08) * (t < length ? 1.0 : std::exp(-(t - length) / 0.12));
    double p = hz * t;
    // The second triangle is 0.3 % sharp, so the two drift in and out of step: at 440 Hz they beat
    // about 1.3 times a second.
    return env * (Triangle(p) * 0.6 + Triangle(p * 1.003) * 0.4);
  };
}
std::function<double(double)> Bass(double hz, double length) {
  return [=](double t) {
    double env = AD(t, 0.005, 0.35) * (t < length ? 1.0 : std::exp(-(t - length) / 0.03));
    double p = hz * t;
    return env * (std::sin(kTwoPi * p) * 0.8 + Triangle(p * 2) * 0.2);
  };
}
std::function<double(double)> Kick() {
  return [](double t) {
    // 160 Hz falling to 50 Hz: the phase is the integral of that frequency.
    double phase = 50 * t + 110 * 0.03 * (1 - std::exp(-t / 0.03));
    return std::sin(kTwoPi * phase) * std::exp(-t / 0.12);
  };
}
std::function<double(double)> Snare(uint64_t seed) {
  // The generator is shared because a voice is copied when it is stored in a std::function. Copies
  // go on with the same random sequence, so playing one twice gives different noise.
  auto rng = std::make_shared<Rng>(seed);
  return [rng](double t) { return (rng->Noise() * 0.7 + std::sin(kTwoPi * 190 * t) * 0.3) * std::exp(-t / 0.06); };
}
std::function<double(double)> Hat(uint64_t seed) {
  auto rng = std::make_shared<Rng>(seed);
  // The previous noise sample must outlive each call, so it is held behind a pointer like the
  // generator.
  auto prev = std::make_shared<double>(0.0);
  return [rng, prev](double t) {
    double n = rng->Noise();
    double hp = n - *prev;  // crude high-pass: difference of noise
    *prev = n;
    return hp * 0.5 * std::exp(-t / 0.02);
  };
}

// [SECTION] Game sounds

Buffer CountdownBeep() {
  Buffer b(Frames(0.25), 0.f);
  Mix(b, 0, 0.25, [](double t) {
    return (std::sin(kTwoPi * 880 * t) * 0.7 + Square(880 * t) * 0.15) * AD(t, 0.003, 0.09);
  }, false);
  return b;
}

Buffer CountdownGo() {
  Buffer b(Frames(0.7), 0.f);
  Mix(b, 0, 0.7, [](double t) {
    // vib scales t itself, so the pitch wobble grows wider as the sound goes on.
    double vib = 1 + 0.006 * std::sin(kTwoPi * 7 * t);
    double env = std::min(1.0, t / 0.005) * (t < 0.45 ? 1.0 : std::exp(-(t - 0.45) / 0.07));
    return env * (std::sin(kTwoPi * 1318.5 * vib * t) * 0.5 + std::sin(kTwoPi * 1760 * vib * t) * 0.4 +
                  Square(659.25 * t) * 0.1);
  }, false);
  return b;
}

Buffer Bump() {
  Buffer b(Frames(0.32), 0.f);
  // A bright square blip swelling up (reversed envelope) and cut by the thump of the hit.
  Mix(b, 0, 0.12, [](double t) {
    double swell = std::pow(t / 0.12, 2.0);
    // The frequency is the derivative of the phase, here 900 + 4800t, so the blip climbs from 900
    // Hz to about 1476 Hz at 0.12 s.
    return Square((900 + 2400 * t) * t, 0.25) * swell * 0.5;
  }, false);
  // Starts exactly where the swell ends, at 0.12 s. The phase is the integral of a frequency
  // falling from 230 Hz to 70 Hz.
  Mix(b, 0.12, 0.2, [](double t) {
    double phase = 70 * t + 160 * 0.025 * (1 - std::exp(-t / 0.025));
    return std::sin(kTwoPi * phase) * std::exp(-t / 0.05) + Square(1200 * t, 0.5) * std::exp(-t / 0.012) * 0.3;
  }, false);
  return b;
}

Buffer PowerupZaps() {
  Buffer b(Frames(1.3), 0.f);
  // Each zap lasts 0.09 s and the next starts after 0.11 s, leaving a 0.02 s gap. The tenth ends
  // at 1.08 s, inside the buffer, at about 0.11 of the first one's level.
  for (int i = 0; i < 10; ++i) {
    double amp = std::pow(0.78, i);
    Mix(b, i * 0.11, 0.09, [amp](double t) {
      double phase = 300 * t + 0.5 * 16000 * t * t;  // 300 Hz rising 16 kHz/s: a zap
      return Square(phase, 0.3) * amp * (1 - t / 0.09);
    }, false);
  }
  return b;
}

Buffer GlideUp() {
  Buffer b(Frames(0.7), 0.f);
  // Two stages in series cut the highs more steeply than one. Each keeps its own state, so they
  // can not be merged into one object.
  LowPass lp1, lp2;
  size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // The phase is the integral of 180 + 1100t, hence the factor 0.5; the pitch reaches 950 Hz at
    // 0.7 s.
    double phase = 180 * t + 0.5 * 1100 * t * t;  // 180 Hz gliding up
    double v = Square(phase, 0.5) * AD(t, 0.02, 0.35);
    b[i] = static_cast<float>(lp2.Step(lp1.Step(v, 900), 900));  // muffled
  }
  return b;
}

Buffer WhistleDown() {
  Buffer b(Frames(1.0), 0.f);
  Rng rng(7);
  LowPass breath;
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The power falls by a factor of four over 0.95 s, from 2100 Hz to 525 Hz, with a vibrato of
    // 1.2 % six times a second.
    double hz = 2100 * std::pow(0.25, t / 0.95) * (1 + 0.012 * std::sin(kTwoPi * 6 * t));
    // The phase is summed sample by sample because the pitch keeps changing; hz * t would apply
    // the current pitch to all the time already played and bend the sound.
    phase += hz / kRate;
    double env = std::min(1.0, t / 0.04) * (t < 0.8 ? 1.0 : std::exp(-(t - 0.8) / 0.06));
    double tone = std::sin(kTwoPi * phase) * 0.85 + std::sin(kTwoPi * phase * 2) * 0.08;
    double air = breath.Step(rng.Noise(), 3000) * 0.25;
    b[i] = static_cast<float>(env * (tone + air));
  }
  return b;
}

Buffer Explosion() {
  Buffer b(Frames(1.2), 0.f);
  Rng rng(11);
  LowPass lp1, lp2;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The cutoff falls from 4200 Hz towards 200 Hz, so the blast starts bright and soon turns
    // dull.
    double cutoff = 200 + 4000 * std::exp(-t / 0.12);
    double noise = lp2.Step(lp1.Step(rng.Noise(), cutoff), cutoff) * 2.5;
    // The rumble falls from 125 Hz to 35 Hz, again written as the integral of its frequency.
    double rumble = std::sin(kTwoPi * (35 * t + 90 * 0.08 * (1 - std::exp(-t / 0.08))));
    double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.28);
    b[i] = static_cast<float>(env * (noise * 0.7 + rumble * 0.6));
  }
  return b;
}

Buffer BuffLoop() {
  // 12 s loop: a light, busy arpeggio over a soft pad (120 bpm, 6 bars).
  const double beat = 0.5;
  // The length must stay equal to 6 bars of 4 beats of 0.5 s, or the wrapped tails would no longer
  // meet the beat at the loop point.
  Buffer b(Frames(12.0), 0.f);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {62, 65, 69}, {55, 59, 62}};
  const int order[6] = {0, 1, 2, 3, 0, 3};
  for (int bar = 0; bar < 6; ++bar) {
    const int* c = chords[order[bar]];
    double t0 = bar * 4 * beat;
    // Building the Pad anew for each sample is possible because it depends on t alone. A noise
    // voice built this way would restart its generator on every sample.
    for (int n = 0; n < 3; ++n) Mix(b, t0, 4 * beat, [=](double t) { return Pad(NoteHz(c[n]), 4 * beat - 0.05)(t) * 0.12; }, true);
    for (int s = 0; s < 16; ++s) {
      // s % 3 walks through the chord and every second group of three goes up an octave. In bar 0,
      // s = 0 gives 60 + 12 = 72 and s = 4 gives 64 + 24 = 88.
      int note = c[s % 3] + 12 * (1 + (s / 3) % 2);
      // The last note starts at 11.875 s and lasts 0.4 s, so its final 0.275 s are added to the
      // start of the loop.
      Mix(b, t0 + s * beat / 4, 0.4, [=](double t) { return Marimba(NoteHz(note), 0.12)(t) * 0.35; }, true);
    }
  }
  return b;
}

Buffer Wow() {
  Buffer b(Frames(0.85), 0.f);
  BandPass f1, f2, f3;
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double k = t / 0.85;
    // "w" (u-like) → "o/a" → back towards "u": formants open then close.
    double open = std::sin(kPi * std::min(1.0, k * 1.25));
    f1.Set(300 + 450 * open, 5);
    f2.Set(700 + 500 * open, 6);
    f3.Set(2400, 8);
    double hz = 170 + 90 * std::sin(kPi * k) + 3 * std::sin(kTwoPi * 5.5 * t);
    phase += hz / kRate;
    double src = Saw(phase);
    // k = 0.8 is t = 0.68, so the release starts at full level. A changed sound length means
    // changing both numbers.
    double env = std::min(1.0, t / 0.04) * (k < 0.8 ? 1.0 : std::exp(-(t - 0.68) / 0.05));
    b[i] = static_cast<float>(env * (f1.Step(src) * 1.0 + f2.Step(src) * 0.7 + f3.Step(src) * 0.15));
  }
  return b;
}

Buffer XylophoneLose() {
  Buffer b(Frames(1.7), 0.f);
  const int notes[4] = {79, 76, 72, 67};  // G5 E5 C5 G4, falling
  for (int i = 0; i < 4; ++i) {
    double decay = i == 3 ? 0.5 : 0.22;
    // Each note rings to the end of the buffer over the later ones, and the last gets a longer
    // decay to close the phrase.
    Mix(b, i * 0.22, 1.7 - i * 0.22, Xylophone(NoteHz(notes[i]), decay), false);
  }
  return b;
}

Buffer MarimbaWin() {
  Buffer b(Frames(1.5), 0.f);
  const int notes[5] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6, rising
  // The last note, i = 4, starts at 0.44 s; the extra G5 below uses that time as a literal, so the
  // two must move together.
  for (int i = 0; i < 5; ++i) {
    double decay = i == 4 ? 0.6 : 0.3;
    Mix(b, i * 0.11, 1.5 - i * 0.11, Marimba(NoteHz(notes[i]), decay), false);
  }
  Mix(b, 0.44, 1.0, Marimba(NoteHz(79), 0.6), false);  // G5 under the last note: a major chord
  return b;
}

// [SECTION] UI sounds

Buffer Click(double hz, double seconds) {
  Buffer b(Frames(seconds), 0.f);
  Mix(b, 0, seconds, [hz, seconds](double t) {
    // The decay is a quarter of the length, which leaves only about 2 % of the level at the end. A
    // longer click therefore also rings longer.
    return (std::sin(kTwoPi * hz * t) * 0.8 + Square(hz * 2 * t) * 0.1) * AD(t, 0.001, seconds / 4);
  }, false);
  return b;
}

Buffer Popup() {
  Buffer b(Frames(0.2), 0.f);
  // The pitch rises from 500 Hz to 1300 Hz over the 0.2 s.
  Mix(b, 0, 0.2, [](double t) { return std::sin(kTwoPi * (500 * t + 0.5 * 4000 * t * t)) * AD(t, 0.005, 0.06); }, false);
  return b;
}

Buffer Coin() {
  Buffer b(Frames(0.45), 0.f);
  // The second note starts when the first one's 0.08 s are over, and together they fill the 0.45
  // s.
  Mix(b, 0, 0.08, Chip(NoteHz(83), 0.07, 0.5), false);
  Mix(b, 0.08, 0.37, Chip(NoteHz(88), 0.2, 0.5), false);
  return b;
}

// [SECTION] Music

struct Song {
  const char* name;
  double bpm;
  int root;                 // MIDI note of the key's root
  // The list must not be empty, because RenderSong takes the bar number modulo its size. The first
  // entry of each chord also sets the bass note.
  std::vector<std::vector<int>> chords;  // semitones over the root, one chord per bar
  // Need not be a multiple of the chord count: with 14 bars and 4 chords the last bar uses the
  // second chord.
  int bars;
  int lead;                 // 0 chip, 1 pluck, 2 marimba, 3 xylophone
  uint64_t seed;
  double swing;
};

Buffer RenderSong(const Song& s) {
  const double beat = 60.0 / s.bpm;
  const double barLen = 4 * beat;
  // A whole number of bars, so tails that wrap round land on the first beat. At 120 bpm, 16 bars
  // make 32 s.
  Buffer b(Frames(s.bars * barLen), 0.f);
  Rng rng(s.seed);
  // A two-bar motif of eighth-note steps (indices into the chord, -1 rest) repeated with
  // variation.
  std::vector<int> motif(16);
  // Int(5) - 1 gives -1 to 3: a rest, or one of four steps. The fixed seed makes a song's motif
  // the same on every run.
  for (int& m : motif) m = rng.Int(5) - 1;
  for (int bar = 0; bar < s.bars; ++bar) {
    const std::vector<int>& chord = s.chords[static_cast<size_t>(bar) % s.chords.size()];
    const double t0 = bar * barLen;
    // Each section lasts four bars and the cycle has 16, so a 20-bar song ends on section 0 again
    // and a 12-bar one stops after section 2.
    const int section = (bar / 4) % 4;  // intro-ish, full, variation, full
    // Pad
    for (int n : chord) {
      Mix(b, t0, barLen, [=](double t) { return Pad(NoteHz(s.root + n), barLen - 0.05)(t) * 0.07; }, true);
    }
    // Bass: root on beats 1 and 3, fifth on the "and" of 4
    for (int q : {0, 2}) {
      // The bass plays the chord's first note two octaves down, for beats 0 and 2 of the bar.
      Mix(b, t0 + q * beat, beat * 1.5, [=](double t) { return Bass(NoteHz(s.root - 24 + chord[0]), beat * 1.2)(t) * 0.35; }, true);
    }
    Mix(b, t0 + 3.5 * beat, beat * 0.5, [=](double t) { return Bass(NoteHz(s.root - 24 + chord[0] + 7), beat * 0.4)(t) * 0.28; }, true);
    // Drums
    for (int q = 0; q < 4; ++q) {
      // Section 0 has the kick on beats 0 and 2 only; the other sections have it on all four.
      if (q % 2 == 0 || section != 0) Mix(b, t0 + q * beat, 0.4, [k = Kick()](double t) { return k(t) * 0.45; }, true);
      // Each hit gets its own seed, so the snares differ from each other yet repeat exactly from
      // run to run. The voice is captured ready-made so that its generator runs on through the
      // hit.
      if (q % 2 == 1) Mix(b, t0 + q * beat, 0.3, [sn = Snare(s.seed + static_cast<uint64_t>(bar * 4 + q))](double t) { return sn(t) * 0.22; }, true);
      for (int e = 0; e < 2; ++e) {
        // The second hat of a beat comes late by swing beats: with 0.1 it falls at 0.6 of the
        // beat.
        double at = t0 + (q + e * (0.5 + s.swing)) * beat;
        Mix(b, at, 0.1, [h = Hat(s.seed * 31 + static_cast<uint64_t>(bar * 8 + q * 2 + e))](double t) { return h(t) * 0.18; }, true);
      }
    }
    // Lead
    if (section == 0 && bar % 4 < 2) continue;  // the loop breathes: two bars without lead
    for (int e = 0; e < 8; ++e) {
      // Even bars play the first eight steps of the motif and odd bars the last eight.
      int m = motif[static_cast<size_t>((bar % 2) * 8 + e)];
      // Must come before the rest test: a rest of -1 becomes step 1 here, so in this section the
      // odd steps are always played. The other steps change too, 0 to 2, 2 to 0 and 3 to 1.
      if (section == 2 && e % 2 == 1) m = (m + 2) % 4;  // variation
      if (m < 0) continue;
      // Step 3 wraps to the first note of a three-note chord and goes up an octave. With root 62
      // and chord {0, 3, 7} it gives 62 + 12 + 0 + 12 = 86.
      int note = s.root + 12 + chord[static_cast<size_t>(m) % chord.size()] + (m >= 3 ? 12 : 0);
      double at = t0 + (e + (e % 2 ? s.swing : 0.0)) * beat / 2;
      double len = beat / 2 * 0.8;
      std::function<double(double)> v;
      switch (s.lead) {
        case 0: v = Chip(NoteHz(note), len, 0.25); break;
        case 1: v = Pluck(NoteHz(note), len, 0.5); break;
        case 2: v = Marimba(NoteHz(note), 0.3); break;
        default: v = Xylophone(NoteHz(note), 0.25); break;
      }
      // The extra 0.6 s lets the note ring on past its length; at the end of the song that tail
      // wraps to the start.
      Mix(b, at, len + 0.6, [v](double t) { return v(t) * 0.22; }, true);
    }
  }
  return b;
}

// [SECTION] Output

bool Write(const std::filesystem::path& file, Buffer b, bool ogg, float peak) {
  // b is a copy, so scaling it leaves the caller's buffer alone. Levels are set only here, after
  // all voices are summed.
  Normalize(b, peak);
  std::filesystem::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  // The ogg flag alone picks the format; the extension in the file name is not looked at, so the
  // caller must keep the two in step.
  info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* sf = sf_open(file.string().c_str(), SFM_WRITE, &info);
  if (!sf) {
    std::fprintf(stderr, "soundgen: can not write %s: %s\n", file.string().c_str(), sf_strerror(nullptr));
    return false;
  }
  if (ogg) {
    double quality = 0.15;
    // The quality runs from 0 to 1 and has to be set before the first samples are written.
    sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }
  sf_count_t wrote = sf_writef_float(sf, b.data(), static_cast<sf_count_t>(b.size()));
  // Closed before the count is checked, so the handle is released on the short-write path as well.
  sf_close(sf);
  if (wrote != static_cast<sf_count_t>(b.size())) {
    std::fprintf(stderr, "soundgen: short write to %s\n", file.string().c_str());
    return false;
  }
  std::printf("soundgen: %s (%.2f s)\n", file.string().c_str(), static_cast<double>(b.size()) / kRate);
  return true;
}

Buffer OneShot(Buffer b) {
  // For sounds played once only. On a loop these fades would be heard as a dip at the seam, which
  // is why BuffLoop and the songs go to Write without them.
  EdgeFade(b);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen <asset-root>\n");
    return 2;
  }
  const std::filesystem::path root = std::filesystem::path(argv[1]) / "Audio";
  const auto game = root / "Game", ui = root / "UI", music = root / "Music";
  bool ok = true;
  // &= rather than && keeps going after a failed file, so one error does not stop the others; it
  // only turns the exit status to 1.
  ok &= Write(game / "countdown_321.wav", OneShot(CountdownBeep()), false, 0.8f);
  ok &= Write(game / "countdown_go.wav", OneShot(CountdownGo()), false, 0.8f);
  ok &= Write(game / "8BIT_RETRO_Hit_Bump_Bright_Reverse_mono.wav", OneShot(Bump()), false, 0.85f);
  ok &= Write(game / "8BIT_RETRO_Powerup_Spawn_Reverse_Repeating_Fading_Zaps_mono.wav", OneShot(PowerupZaps()), false, 0.7f);
  ok &= Write(game / "8BIT_RETRO_Jump_Glide_Up_Muffled_mono.wav", OneShot(GlideUp()), false, 0.8f);
  ok &= Write(game / "LOTUS_FLUTE_Whistle_Down_01_mono.wav", OneShot(WhistleDown()), false, 0.75f);
  ok &= Write(game / "MonsterBoomNormal.wav", OneShot(Explosion()), false, 0.9f);
  ok &= Write(game / "Learning 12s LOOP.ogg", BuffLoop(), true, 0.6f);
  ok &= Write(game / "Wow.wav", OneShot(Wow()), false, 0.8f);
  ok &= Write(game / "Xylophone LOSE.wav", OneShot(XylophoneLose()), false, 0.8f);
  ok &= Write(game / "Marimba SHORT WIN.wav", OneShot(MarimbaWin()), false, 0.8f);

  ok &= Write(ui / "click.wav", OneShot(Click(1500, 0.06)), false, 0.6f);
  ok &= Write(ui / "click_back.wav", OneShot(Click(900, 0.07)), false, 0.6f);
  ok &= Write(ui / "popup.wav", OneShot(Popup()), false, 0.6f);
  ok &= Write(ui / "coin.wav", OneShot(Coin()), false, 0.6f);

  // One loop per stage track of the stage table (name, tempo, key, one chord per bar, bars, lead
  // voice, seed, swing).
  const std::vector<Song> songs = {
      {"bgm_dojo", 120, 62, {{0, 3, 7}, {5, 8, 12}, {3, 7, 10}, {-2, 2, 5}}, 16, 3, 101, 0.0},
      {"bgm_garden", 110, 67, {{0, 4, 7}, {5, 9, 12}, {-3, 0, 4}, {2, 7, 11}}, 16, 1, 202, 0.08},
      {"bgm_desert", 100, 64, {{0, 3, 7}, {1, 5, 8}, {0, 3, 7}, {-2, 2, 5}}, 14, 1, 303, 0.12},
      {"bgm_snow", 96, 65, {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}, 12, 2, 404, 0.0},
      {"bgm_seaside", 116, 57, {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {5, 9, 12}}, 16, 0, 505, 0.1},
      {"bgm_city", 128, 60, {{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -1, 2}}, 16, 0, 606, 0.0},
      {"bgm_volcano", 140, 64, {{0, 3, 7}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}}, 20, 1, 707, 0.0},
      {"bgm_space", 90, 58, {{0, 4, 7}, {2, 6, 9}, {0, 4, 7}, {-3, 0, 4}}, 12, 2, 808, 0.0},
      {"bgm_final", 150, 69, {{0, 3, 7}, {-4, 0, 3}, {-7, -4, 0}, {-5, -1, 2}}, 20, 0, 909, 0.0},
  };
  for (const Song& s : songs) ok &= Write(music / (std::string(s.name) + ".ogg"), RenderSong(s), true, 0.7f);
  return ok ? 0 : 1;
}
