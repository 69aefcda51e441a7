#include "voices/hts/hts_vocoder.h"

#include <cmath>

// Built with -ffp-contract=off: a fused multiply-add rounds once where
// hts_engine rounds twice, and the samples would drift from its own.
// Every operation below is one of hts_engine's, on the same operands, in its
// order; only where the values live differs.

namespace orvtts {
namespace {

// Four doubles, one per lane. In the AVX2 function it is one register; in
// the plain one the compiler splits it into SSE2 halves. Either way each lane
// is its own IEEE double arithmetic.
typedef double Lanes __attribute__((vector_size(32)));

// Lanes kept in plain doubles, four by four (a std::vector of Lanes would not
// be aligned for them).
__attribute__((always_inline)) inline void LoadLanes(Lanes* to, const double* from) {
  __builtin_memcpy(to, from, sizeof *to);
}
__attribute__((always_inline)) inline void StoreLanes(double* to, const Lanes& from) {
  __builtin_memcpy(to, &from, sizeof from);
}

constexpr int kPadeOrder = 5;  // hts_engine's PADEORDER outside embedded builds
// hts_engine's Padé coefficients of order 5, index 0 to 5.
constexpr double kPade[kPadeOrder + 1] = {1.00000000000, 0.49993910000, 0.11070980000,
                                          0.01369984000, 0.00095648530, 0.00003041721};

constexpr double kMinF0 = 20.0;
constexpr double kMaxF0 = 20000.0;
constexpr double kMinLogF0 = 2.9957322735539909934352235761425;  // log(20.0)
constexpr double kMaxLogF0 = 9.9034875525361280454891979401956;  // log(20000.0)

// hts_engine's Gaussian noise: the polar method over its linear
// congruential generator, seed 1.
struct GaussianNoise {
  unsigned long next = 1;
  bool second = false;
  double r1 = 0, r2 = 0, s = 0;

  double Uniform() {
    next = next * 1103515245L + 12345;
    double r = (next / 65536L) % 32768L;
    return r / 32767;
  }

  double Next() {
    if (second) {
      second = false;
      return r2 * s;
    }
    second = true;
    do {
      r1 = 2 * Uniform() - 1;
      r2 = 2 * Uniform() - 1;
      s = r1 * r1 + r2 * r2;
    } while (s > 1 || s == 0);
    s = std::sqrt(-2 * std::log(s) / s);
    return r1 * s;
  }
};

// hts_engine's pulse train: a period in samples, glided linearly across a
// voiced frame.
struct PulseTrain {
  double period = 0;  // 0 while unvoiced
  double counter = 0;
  double increment = 0;
};

// The MLSA filter's memory. Stage 1 is the filter of the first coefficient,
// five Padé sections deep. Stage 2 is the warped FIR filter of the others,
// the five sections each holding, in place, the m values of the last sample
// (hts_engine keeps m + 2 and shifts them every sample): sections 1 to 4 in
// the lanes of sections[4 * i ...], section 5 in fifth[i], i = 1..m.
struct MlsaState {
  double stage1[kPadeOrder + 1] = {};
  double stage1Out[kPadeOrder + 1] = {};
  std::vector<double> sections;
  std::vector<double> fifth;
  // Each section's last output (1..5) and, at 0, the stage's last sum that
  // section 1 reads.
  double stage2Out[kPadeOrder + 1] = {};
};

// One sample through the MLSA filter with coefficients b[0..m].
__attribute__((always_inline)) inline double FilterSample(double x, const double* b, size_t m, double a, double aa,
                                                          MlsaState* state) {
  double out = 0.0;
  for (int i = kPadeOrder; i >= 1; --i) {
    state->stage1[i] = aa * state->stage1Out[i - 1] + a * state->stage1[i];
    state->stage1Out[i] = state->stage1[i] * b[1];
    double v = state->stage1Out[i] * kPade[i];
    x += (1 & i) ? v : -v;
    out += v;
  }
  state->stage1Out[0] = x;
  out += x;
  x = out;

  // Every section reads what the one before it gave at the last sample, so
  // the five run side by side.
  const double* in = state->stage2Out;
  Lanes input = {in[0], in[1], in[2], in[3]};
  double input5 = in[4];
  double* d = state->sections.data();
  double* d5 = state->fifth.data();
  Lanes y = {0.0, 0.0, 0.0, 0.0};
  double y5 = 0.0;
  if (m >= 1) {
    Lanes olderNeighbour;
    LoadLanes(&olderNeighbour, d + 4);
    Lanes newerNeighbour = aa * input + a * olderNeighbour;
    StoreLanes(d + 4, newerNeighbour);
    double olderNeighbour5 = d5[1];
    double newerNeighbour5 = aa * input5 + a * olderNeighbour5;
    d5[1] = newerNeighbour5;
    for (size_t i = 2; i <= m; ++i) {
      Lanes old;
      LoadLanes(&old, d + 4 * i);
      Lanes updated = olderNeighbour + a * (old - newerNeighbour);
      StoreLanes(d + 4 * i, updated);
      y += updated * b[i];
      olderNeighbour = old;
      newerNeighbour = updated;
      double old5 = d5[i];
      double updated5 = olderNeighbour5 + a * (old5 - newerNeighbour5);
      d5[i] = updated5;
      y5 += updated5 * b[i];
      olderNeighbour5 = old5;
      newerNeighbour5 = updated5;
    }
  }
  double* outputs = state->stage2Out;
  outputs[1] = y[0];
  outputs[2] = y[1];
  outputs[3] = y[2];
  outputs[4] = y[3];
  outputs[5] = y5;
  out = 0.0;
  for (int i = kPadeOrder; i >= 1; --i) {
    double v = outputs[i] * kPade[i];
    x += (1 & i) ? v : -v;
    out += v;
  }
  outputs[0] = x;
  out += x;
  return out;
}

// Mel-cepstrum to MLSA filter coefficients (hts_engine's HTS_mc2b).
void MelCepstrumToCoefficients(const double* mc, double* b, size_t m, double a) {
  if (a != 0.0) {
    b[m] = mc[m];
    for (size_t i = m; i-- > 0;) b[i] = mc[i] - a * b[i + 1];
  } else {
    for (size_t i = 0; i <= m; ++i) b[i] = mc[i];
  }
}

// The pitch period in samples of a frame's log F0, 0 unvoiced.
double PitchPeriod(double logF0, double rate) {
  if (logF0 == kUnvoicedLogF0) return 0.0;
  if (logF0 <= kMinLogF0) return rate / kMinF0;
  if (logF0 >= kMaxLogF0) return rate / kMaxF0;
  return rate / std::exp(logF0);
}

__attribute__((always_inline)) inline void Vocode(const HtsVocoderInput& input, double* samples) {
  const size_t m = input.order;
  const double a = input.alpha;
  const double aa = 1 - a * a;
  const double rate = static_cast<double>(input.sampleRate);
  const size_t period = input.framePeriod;
  std::vector<double> c(m + 1), target(m + 1), step(m + 1);
  MlsaState state;
  state.sections.assign(4 * (m + 1), 0.0);
  state.fifth.assign(m + 1, 0.0);
  GaussianNoise noise;
  PulseTrain pulses;
  for (size_t frame = 0; frame < input.frames; ++frame) {
    double p = PitchPeriod(input.logF0[frame], rate);
    const double* mc = input.melCepstra[frame];
    if (frame == 0) {
      pulses.period = p;
      pulses.counter = p;
      pulses.increment = 0.0;
      MelCepstrumToCoefficients(mc, c.data(), m, a);
    }
    if (pulses.period != 0.0 && p != 0.0) {
      pulses.increment = (p - pulses.period) / period;
    } else {
      pulses.increment = 0.0;
      pulses.period = p;
      pulses.counter = p;
    }
    MelCepstrumToCoefficients(mc, target.data(), m, a);
    for (size_t i = 0; i <= m; ++i) step[i] = (target[i] - c[i]) / period;
    for (size_t j = 0; j < period; ++j) {
      double x;
      if (pulses.period == 0.0) {
        x = noise.Next();
      } else {
        pulses.counter += 1.0;
        if (pulses.counter >= pulses.period) {
          x = std::sqrt(pulses.period);
          pulses.counter -= pulses.period;
        } else {
          x = 0.0;
        }
        pulses.period += pulses.increment;
      }
      if (x != 0.0) x *= std::exp(c[0]);
      x = FilterSample(x, c.data(), m, a, aa, &state);
      *samples++ = x * input.volume;
      for (size_t i = 0; i <= m; ++i) c[i] += step[i];
    }
    pulses.period = p;
    c = target;
  }
}

__attribute__((target("avx2"))) void VocodeAvx2(const HtsVocoderInput& input, double* samples) {
  Vocode(input, samples);
}

void VocodePlain(const HtsVocoderInput& input, double* samples) { Vocode(input, samples); }

}  // namespace

bool HtsVocoderSpeaks(const HTS_Engine& engine) {
  const HTS_ModelSet& models = engine.ms;
  return engine.condition.stage == 0 && engine.condition.beta == 0.0 && models.num_voices >= 1 &&
         models.num_streams == 2 && models.stream[0][1].vector_length == 1 && models.stream[0][1].is_msd;
}

HtsVocoderInput GeneratedParameters(const HTS_Engine& engine, std::vector<double>* logF0) {
  const HTS_PStreamSet& streams = engine.pss;
  const HTS_PStream& pitch = streams.pstream[1];
  logF0->assign(streams.total_frame, kUnvoicedLogF0);
  for (size_t frame = 0, voiced = 0; frame < streams.total_frame; ++frame) {
    if (pitch.msd_flag == nullptr || pitch.msd_flag[frame]) (*logF0)[frame] = pitch.par[voiced++][0];
  }
  HtsVocoderInput input;
  input.frames = streams.total_frame;
  input.order = streams.pstream[0].vector_length - 1;
  input.melCepstra = streams.pstream[0].par;
  input.logF0 = logF0->data();
  input.sampleRate = engine.condition.sampling_frequency;
  input.framePeriod = engine.condition.fperiod;
  input.alpha = engine.condition.alpha;
  input.volume = engine.condition.volume;
  return input;
}

bool Avx2Available() { return __builtin_cpu_supports("avx2"); }

VocoderPath FastestVocoderPath() { return Avx2Available() ? VocoderPath::kAvx2 : VocoderPath::kPlain; }

void HtsVocode(const HtsVocoderInput& input, VocoderPath path, std::vector<double>* samples) {
  samples->assign(input.frames * input.framePeriod, 0.0);
  if (path == VocoderPath::kAvx2 && Avx2Available()) {
    VocodeAvx2(input, samples->data());
  } else {
    VocodePlain(input, samples->data());
  }
}

}  // namespace orvtts
