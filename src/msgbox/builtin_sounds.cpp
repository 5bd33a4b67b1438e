// Synthesis of the built-in sounds: each recording is a few sine partials, each with a short
// linear attack and an exponential decay, mixed and faded out at the very end. All run-time
// arithmetic is integer (a sine table, phase accumulators, fixed-point envelopes) and every
// constant is worked out by the compiler, so the files are the same bytes on every machine.
#include "msgbox/builtin_sounds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <numbers>
#include <optional>
#include <span>

namespace vl {
namespace {

// ---- Compile-time arithmetic -------------------------------------------------------------

// e^x for the small |x| the envelopes need (|x| well below 1).
constexpr double const_exp(double x) {
  double term = 1.0, sum = 1.0;
  for (int k = 1; k < 30; ++k) {
    term *= x / k;
    sum += term;
  }
  return sum;
}

// sin(x) for x in [-pi, pi]: folded to [-pi/2, pi/2], then its Taylor series.
constexpr double const_sin(double x) {
  if (x > std::numbers::pi / 2) x = std::numbers::pi - x;
  if (x < -std::numbers::pi / 2) x = -std::numbers::pi - x;
  double term = x, sum = x;
  for (int k = 1; k < 15; ++k) {
    term *= -x * x / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

// Halves away from zero, as std::llround does (which is not constexpr). The fraction is taken
// before comparing: adding 0.5 first rounds 0.49999999999999994 up to 1.
constexpr long long round_to_integer(double v) {
  const double m = v >= 0 ? v : -v;
  const auto whole = static_cast<long long>(m);
  const long long rounded = m - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
  return v >= 0 ? rounded : -rounded;
}
static_assert(round_to_integer(2.5) == 3 && round_to_integer(-2.5) == -3);
static_assert(round_to_integer(0.49999999999999994) == 0 && round_to_integer(-1.4) == -1);

// ---- Fixed-point oscillator --------------------------------------------------------------

constexpr int kSineBits = 10;  // 1024 steps per period, linearly interpolated
constexpr int kSineSize = 1 << kSineBits;
constexpr std::int32_t kFullScale = 32767;

constexpr std::array<std::int32_t, kSineSize + 1> kSineTable = [] {
  std::array<std::int32_t, kSineSize + 1> table{};
  for (int i = 0; i <= kSineSize; ++i) {
    double angle = 2.0 * std::numbers::pi * i / kSineSize;
    if (angle > std::numbers::pi) angle -= 2.0 * std::numbers::pi;
    table[static_cast<std::size_t>(i)] =
        static_cast<std::int32_t>(round_to_integer(kFullScale * const_sin(angle)));
  }
  return table;
}();

// Sine of a 32-bit phase (a full period is 2^32), in Q15.
std::int32_t sine_at(std::uint32_t phase) {
  const auto index = static_cast<std::size_t>(phase >> (32 - kSineBits));
  const auto fraction = static_cast<std::int32_t>((phase >> (16 - kSineBits)) & 0xFFFF);
  const std::int32_t a = kSineTable[index];
  const std::int32_t b = kSineTable[index + 1];
  return a + (((b - a) * fraction) >> 16);
}

// ---- The recordings as data --------------------------------------------------------------

// One sine partial: when it starts, its pitch, its peak level (1 = full scale) and the time in
// which it decays to 1/e. The peak levels of one sound add up to less than 0.9, so the mix can
// never clip whatever the phases.
struct Tone {
  double start_s;
  double frequency_hz;
  double amplitude;
  double decay_s;
};

// Resource 1: a soft, short chime around C6 with a faint bell partial (2.76 f).
constexpr Tone kDingTones[] = {
    {0.000, 1046.50, 0.36, 0.110},
    {0.000, 523.25, 0.10, 0.120},
    {0.000, 2093.00, 0.12, 0.060},
    {0.000, 2888.34, 0.06, 0.040},
};
// Resource 17: a low double tone, F4 and then C4, each with two overtones.
constexpr Tone kCriticalTones[] = {
    {0.000, 349.23, 0.26, 0.180}, {0.000, 698.46, 0.09, 0.100}, {0.000, 1047.69, 0.05, 0.070},
    {0.180, 261.63, 0.28, 0.260}, {0.180, 523.25, 0.10, 0.140}, {0.180, 784.88, 0.05, 0.090},
};
// Resource 49: a bright A-major chime struck once.
constexpr Tone kExclamationTones[] = {
    {0.000, 880.00, 0.25, 0.300},  {0.000, 1108.73, 0.18, 0.260}, {0.000, 1318.51, 0.14, 0.220},
    {0.000, 1760.00, 0.06, 0.120}, {0.000, 2428.80, 0.04, 0.060},
};
// Resource 65: a rising two-note chime, E5 and then B5.
constexpr Tone kInformationTones[] = {
    {0.000, 659.25, 0.28, 0.220}, {0.000, 1318.51, 0.08, 0.100}, {0.000, 1819.53, 0.04, 0.050},
    {0.160, 987.77, 0.28, 0.300}, {0.160, 1975.53, 0.08, 0.120}, {0.160, 2726.25, 0.04, 0.060},
};

// A tone in the units of the synthesis loop.
struct FixedTone {
  std::int32_t start;          // first sample
  std::uint32_t phase_step;    // phase advance per sample (2^32 = one period)
  std::int64_t amplitude_q15;  // peak level, 32767 = full scale
  std::int64_t decay_q31;      // envelope factor per sample, 2^31 = 1
};

template <std::size_t N>
consteval std::array<FixedTone, N> to_fixed(const Tone (&tones)[N]) {
  std::array<FixedTone, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const Tone& t = tones[i];
    out[i].start = static_cast<std::int32_t>(round_to_integer(t.start_s * kSoundSampleRate));
    out[i].phase_step = static_cast<std::uint32_t>(
        round_to_integer(t.frequency_hz / kSoundSampleRate * 4294967296.0));
    out[i].amplitude_q15 = round_to_integer(t.amplitude * kFullScale);
    out[i].decay_q31 =
        round_to_integer(const_exp(-1.0 / (t.decay_s * kSoundSampleRate)) * 2147483648.0);
  }
  return out;
}

constexpr auto kDingFixed = to_fixed(kDingTones);
constexpr auto kCriticalFixed = to_fixed(kCriticalTones);
constexpr auto kExclamationFixed = to_fixed(kExclamationTones);
constexpr auto kInformationFixed = to_fixed(kInformationTones);

struct SoundDesign {
  int resource;
  int file_bytes;  // the size of the whole file, header included
  std::span<const FixedTone> tones;
};

constexpr std::array<SoundDesign, 4> kSoundDesigns = {{
    {kSoundNone, 17132, kDingFixed},
    {kSoundCritical, 39384, kCriticalFixed},
    {kSoundExclamation, 42576, kExclamationFixed},
    {kSoundInformation, 44136, kInformationFixed},
}};

constexpr int kAttackSamples = 88;  // 4 ms: soft enough not to click, short enough to strike
constexpr int kFadeSamples = 661;   // 30 ms: the tail never ends in a jump

// ---- Synthesis ---------------------------------------------------------------------------

void add_tone(const FixedTone& tone, std::vector<std::int32_t>& mix) {
  const auto length = static_cast<std::int64_t>(mix.size());
  std::uint32_t phase = 0;  // every partial starts at a zero crossing
  std::int64_t envelope = std::int64_t{1} << 30;
  for (std::int64_t k = 0; tone.start + k < length; ++k) {
    std::int64_t level;
    if (k < kAttackSamples) {
      level = ((k + 1) << 30) / kAttackSamples;
    } else {
      level = envelope;
      envelope = (envelope * tone.decay_q31) >> 31;
    }
    const std::int64_t amplitude = (tone.amplitude_q15 * level) >> 30;
    mix[static_cast<std::size_t>(tone.start + k)] +=
        static_cast<std::int32_t>((amplitude * sine_at(phase)) >> 15);
    phase += tone.phase_step;
  }
}

std::vector<std::int16_t> synthesise(const SoundDesign& design) {
  const int count = (design.file_bytes - kWaveHeaderBytes) / 2;
  std::vector<std::int32_t> mix(static_cast<std::size_t>(count), 0);
  for (const FixedTone& tone : design.tones) add_tone(tone, mix);
  std::vector<std::int16_t> samples(mix.size());
  for (int i = 0; i < count; ++i) {
    std::int32_t v = mix[static_cast<std::size_t>(i)];
    const int left = count - i;
    if (left < kFadeSamples) v = v * left / kFadeSamples;
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(std::clamp(v, -kFullScale, kFullScale));
  }
  return samples;
}

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}
void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

std::vector<std::uint8_t> wave_file(const std::vector<std::int16_t>& samples) {
  constexpr std::uint32_t kBlockAlign = kSoundChannels * kSoundBitsPerSample / 8;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);
  std::vector<std::uint8_t> out;
  out.reserve(kWaveHeaderBytes + data_bytes);
  put_tag(out, "RIFF");
  put_u32(out, data_bytes + kWaveHeaderBytes - 8);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);  // size of the PCM format block
  put_u16(out, 1);   // PCM
  put_u16(out, kSoundChannels);
  put_u32(out, kSoundSampleRate);
  put_u32(out, kSoundSampleRate * kBlockAlign);
  put_u16(out, kBlockAlign);
  put_u16(out, kSoundBitsPerSample);
  put_tag(out, "data");
  put_u32(out, data_bytes);
  for (std::int16_t s : samples) put_u16(out, static_cast<std::uint16_t>(s));
  return out;
}

// The files made so far, one slot per design; a slot is filled on its first request.
class SoundCache {
 public:
  const std::vector<std::uint8_t>& file(std::size_t slot) {
    std::optional<std::vector<std::uint8_t>>& entry = m_files[slot];
    if (!entry) entry = wave_file(synthesise(kSoundDesigns[slot]));
    return *entry;
  }

 private:
  std::array<std::optional<std::vector<std::uint8_t>>, kSoundDesigns.size()> m_files;
};

SoundCache& sound_cache() {
  static SoundCache cache;
  return cache;
}

}  // namespace

std::vector<std::uint8_t> builtin_sound(int resource) {
  for (std::size_t slot = 0; slot < kSoundDesigns.size(); ++slot)
    if (kSoundDesigns[slot].resource == resource) return sound_cache().file(slot);
  return {};
}

}  // namespace vl
