#include "engine/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/content.h"

namespace engine {

namespace {

constexpr double kRate = kSynthSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A small fixed-seed generator: the same noise on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483647.5 - 1.0);
  }

 private:
  std::uint32_t state_;
};

// One-pole low-pass; coefficient in (0, 1], higher is brighter.
struct LowPass {
  float value = 0;
  float operator()(float in, float coefficient) { return value += (in - value) * coefficient; }
};

double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

double triangle(double phase) { return 4.0 * std::abs(phase - std::floor(phase + 0.5)) - 1.0; }

// Linear fades at both ends of a note, so that it starts and ends at zero.
double edges(double t, double length, double fade = 0.004) {
  return std::clamp(std::min(t, length - t) / fade, 0.0, 1.0);
}

std::vector<float> render(double seconds, const std::function<double(double)>& voice) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(voice(i / kRate));
  return out;
}

void normalise(std::vector<float>& samples, float peak) {
  float max = 0;
  for (float s : samples) max = std::max(max, std::abs(s));
  if (max > 0)
    for (float& s : samples) s *= peak / max;
}

// A laser-like shot: a falling square-ish sweep over a burst of filtered noise.
std::vector<float> shot() {
  constexpr double length = 0.22;
  Noise noise(0x5407u);
  LowPass filter;
  double phase = 0;
  return render(length, [&](double t) {
    phase += (1400.0 * std::exp(-t * 14.0) + 180.0) / kRate;
    const double tone = std::tanh(3.0 * std::sin(kTwoPi * phase)) * std::exp(-t * 18.0);
    const double burst = filter(noise.next(), 0.35f) * std::exp(-t * 40.0);
    return (0.55 * tone + 0.6 * burst) * edges(t, length);
  });
}

// A hit: a short falling thump with a click on top.
std::vector<float> hit() {
  constexpr double length = 0.15;
  Noise noise(0x417u);
  double phase = 0;
  return render(length, [&](double t) {
    phase += (220.0 * std::exp(-t * 20.0) + 70.0) / kRate;
    const double body = std::sin(kTwoPi * phase) * std::exp(-t * 25.0);
    const double click = noise.next() * std::exp(-t * 120.0);
    return (0.8 * body + 0.35 * click) * edges(t, length);
  });
}

// An explosion: noise through a closing low-pass, over a low rumble.
std::vector<float> explosion() {
  constexpr double length = 1.2;
  Noise noise(0xE4u);
  LowPass first, second;
  return render(length, [&](double t) {
    const float cutoff = static_cast<float>(0.02 + 0.3 * std::exp(-t * 4.0));
    const double body = second(first(noise.next(), cutoff), cutoff) * 3.0;
    const double rumble = std::sin(kTwoPi * 48.0 * t) * std::exp(-t * 4.0);
    const double envelope = (1.0 - std::exp(-t * 200.0)) * std::exp(-t * 3.2);
    return (0.8 * body + 0.5 * rumble) * envelope * edges(t, length);
  });
}

// A coin: two bright rising notes.
std::vector<float> coin() {
  constexpr double length = 0.3, split = 0.07;
  const double low = midiToHz(84), high = midiToHz(91);
  double phase = 0;
  return render(length, [&](double t) {
    const bool second = t >= split;
    phase += (second ? high : low) / kRate;
    const double wave = triangle(phase) + 0.25 * std::sin(2.0 * kTwoPi * phase);
    const double envelope = second ? std::exp(-(t - split) * 9.0) : 0.8;
    return wave * envelope * edges(t, length);
  });
}

// A click: a very short high blip.
std::vector<float> click() {
  constexpr double length = 0.04;
  Noise noise(0xC1u);
  return render(length, [&](double t) {
    const double blip = std::sin(kTwoPi * 1800.0 * t) * std::exp(-t * 150.0);
    return (blip + 0.2 * noise.next() * std::exp(-t * 400.0)) * edges(t, length, 0.001);
  });
}

// A button press: a soft, rounded tap falling from 1.1 kHz to 700 Hz.
std::vector<float> press() {
  constexpr double length = 0.07;
  double phase = 0;
  return render(length, [&](double t) {
    phase += (700.0 + 400.0 * std::exp(-t * 60.0)) / kRate;
    return std::sin(kTwoPi * phase) * std::exp(-t * 55.0) * edges(t, length, 0.002);
  });
}

// A refusal: two low, buzzy notes a semitone apart, the second lower.
std::vector<float> refuse() {
  constexpr double length = 0.24, split = 0.11;
  const double first = midiToHz(52), second = midiToHz(51);
  double phase = 0;
  return render(length, [&](double t) {
    const bool late = t >= split;
    phase += (late ? second : first) / kRate;
    const double wave = triangle(phase) + 0.3 * triangle(2.0 * phase);
    const double local = late ? t - split : t;
    return wave * std::exp(-local * 14.0) * edges(local, late ? length - split : split, 0.004);
  });
}

// Eight seconds at 120 beats a minute: one bar each of A minor, F, C and G, with a pad, a
// bass on the beats, an arpeggio in eighths and a soft off-beat hat. Every note fades in
// and out, so the loop point is silent on both sides.
std::vector<float> music() {
  constexpr double bar = 2.0, beat = 0.5, eighth = 0.25;
  constexpr int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
  Noise noise(0x3u);
  LowPass hatFilter;
  return render(4 * bar, [&](double t) {
    const int chordIndex = std::min(3, static_cast<int>(t / bar));
    const int* chord = chords[chordIndex];
    const double tb = t - chordIndex * bar;

    double pad = 0;
    for (int k = 0; k < 3; ++k) {
      const double f = midiToHz(chord[k]);
      pad += std::sin(kTwoPi * f * t) + 0.5 * std::sin(kTwoPi * f * 1.003 * t);
    }
    pad *= 0.12 * edges(tb, bar, 0.08);

    const double tBeat = std::fmod(tb, beat);
    const double bass = std::sin(kTwoPi * midiToHz(chord[0] - 12) * t) * std::exp(-tBeat * 6.0) * edges(tBeat, beat);

    const int step = static_cast<int>(tb / eighth);
    const double tEighth = tb - step * eighth;
    const double arpNote = midiToHz(chord[step % 3] + 12);
    const double arp = triangle(arpNote * t) * std::exp(-tEighth * 10.0) * edges(tEighth, eighth);

    const float hiss = noise.next();
    const double hat = (hiss - hatFilter(hiss, 0.3f)) * std::exp(-tEighth * 60.0) * edges(tEighth, eighth) *
                       (step % 2 == 1 ? 1.0 : 0.0);

    return pad + 0.5 * bass + 0.25 * arp + 0.12 * hat;
  });
}

// The special attack: a rising sweep with a shimmer of detuned partials.
std::vector<float> special() {
  constexpr double length = 0.7;
  double phase = 0, shimmer = 0;
  return render(length, [&](double t) {
    const double f = 220.0 + 1100.0 * (t / length) * (t / length);
    phase += f / kRate;
    shimmer += f * 1.51 / kRate;
    const double envelope = (1.0 - std::exp(-t * 30.0)) * std::exp(-t * 2.5);
    return (std::sin(kTwoPi * phase) + 0.4 * triangle(shimmer)) * envelope * edges(t, length);
  });
}

// A dasher winding up: a fast rising whine, pulsing.
std::vector<float> dash() {
  constexpr double length = 0.5;
  double phase = 0;
  return render(length, [&](double t) {
    phase += (300.0 + 900.0 * t / length) / kRate;
    const double pulse = 0.6 + 0.4 * std::sin(kTwoPi * 16.0 * t);
    return std::tanh(2.0 * std::sin(kTwoPi * phase)) * pulse * edges(t, length, 0.01);
  });
}

// A shield breaking: a metallic ping of inharmonic partials over a short crack.
std::vector<float> shield() {
  constexpr double length = 0.6;
  constexpr double partials[] = {620.0, 1711.0, 2952.0};
  Noise noise(0x5E1Du);
  return render(length, [&](double t) {
    double ring = 0;
    for (int k = 0; k < 3; ++k) ring += std::sin(kTwoPi * partials[k] * t) * std::exp(-t * (5.0 + 4.0 * k));
    const double crack = noise.next() * std::exp(-t * 60.0);
    return (0.5 * ring + 0.6 * crack) * edges(t, length);
  });
}

// A splitter bursting: two quick pops, the second higher.
std::vector<float> split() {
  constexpr double length = 0.25, gap = 0.08;
  double phase = 0;
  return render(length, [&](double t) {
    const bool second = t >= gap;
    const double local = second ? t - gap : t;
    phase += ((second ? 900.0 : 600.0) * std::exp(-local * 30.0) + 120.0) / kRate;
    return std::sin(kTwoPi * phase) * std::exp(-local * 28.0) * edges(t, length);
  });
}

// A boss opening up: a low growl, a sawtooth with a slow wobble through a low-pass.
std::vector<float> roar() {
  constexpr double length = 1.0;
  LowPass filter;
  double phase = 0;
  return render(length, [&](double t) {
    phase += (70.0 + 12.0 * std::sin(kTwoPi * 5.0 * t)) / kRate;
    const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
    const double envelope = (1.0 - std::exp(-t * 12.0)) * std::exp(-t * 2.0);
    return filter(static_cast<float>(saw), 0.12f) * envelope * edges(t, length, 0.02);
  });
}

// A boss dying: a long explosion whose rumble falls, with a second blast on top.
std::vector<float> bossDeath() {
  constexpr double length = 2.4, second = 0.35;
  Noise noise(0xB055u);
  LowPass first, other;
  return render(length, [&](double t) {
    const float cutoff = static_cast<float>(0.015 + 0.25 * std::exp(-t * 2.0));
    const double body = other(first(noise.next(), cutoff), cutoff) * 3.0;
    const double rumble = std::sin(kTwoPi * (55.0 - 15.0 * t / length) * t) * std::exp(-t * 1.5);
    const double blast = t >= second ? std::exp(-(t - second) * 3.0) : 0.0;
    const double envelope = (1.0 - std::exp(-t * 150.0)) * (std::exp(-t * 1.6) + 0.8 * blast);
    return (0.8 * body + 0.6 * rumble) * envelope * edges(t, length);
  });
}

struct Recipe {
  std::string_view name;
  std::vector<float> (*make)();
  float peak;
  double lazySeconds;  // > 0: a long clip of this length, synthesised on its first play
};
constexpr Recipe kRecipes[] = {{"shot", shot, 0.9f, 0},
                               {"hit", hit, 0.9f, 0},
                               {"explosion", explosion, 0.95f, 0},
                               {"coin", coin, 0.8f, 0},
                               {"click", click, 0.7f, 0},
                               {"press", press, 0.6f, 0},
                               {"refuse", refuse, 0.7f, 0},
                               {"music", music, 0.6f, 8.0},
                               {"special", special, 0.85f, 0},
                               {"dash", dash, 0.7f, 0},
                               {"shield", shield, 0.8f, 0},
                               {"split", split, 0.8f, 0},
                               {"roar", roar, 0.9f, 0},
                               {"boss_death", bossDeath, 0.95f, 0}};

// The samples of recipe i, computed once per process on first use.
const std::vector<float>& samplesOf(std::size_t i) {
  static std::once_flag once[std::size(kRecipes)];
  static std::vector<float> made[std::size(kRecipes)];
  std::call_once(once[i], [i] {
    made[i] = kRecipes[i].make();
    normalise(made[i], kRecipes[i].peak);
  });
  return made[i];
}

}  // namespace

std::unique_ptr<AudioClip> synthesizeClip(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kRecipes); ++i) {
    const Recipe& r = kRecipes[i];
    if (r.name != name) continue;
    if (r.lazySeconds <= 0) return std::make_unique<AudioClip>(std::string(name), kSynthSampleRate, 1, samplesOf(i));
    const int frames = static_cast<int>(r.lazySeconds * kRate);
    return std::make_unique<AudioClip>(std::string(name), kSynthSampleRate, 1, frames, [i] { return samplesOf(i); });
  }
  return nullptr;
}

void registerBuiltinClips(ContentLibrary& library) {
  for (std::string_view name : kSynthClipNames) library.addBuiltin("audio/" + std::string(name), synthesizeClip(name));
}

}  // namespace engine
