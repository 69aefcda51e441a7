#include "voices/hts/hts_vocoder.h"

#include <cmath>

// Built with -ffp-contract=off: a fused multiply-add rounds once where
// hts_engine rounds twice, and the samples would drift from its own.
// Every operation below is one of hts_engine's (HTS_vocoder.c), on the same
// operands, in its order; only where the values live and what runs beside
// what differ.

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
constexpr size_t kImpulseLength = 576;  // hts_engine's IRLENG outside embedded builds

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

// Mel-cepstrum to MLSA filter coefficients (HTS_mc2b).
void MelCepstrumToCoefficients(const double* mc, double* b, size_t m, double a) {
  if (a != 0.0) {
    b[m] = mc[m];
    for (size_t i = m; i-- > 0;) b[i] = mc[i] - a * b[i + 1];
  } else {
    for (size_t i = 0; i <= m; ++i) b[i] = mc[i];
  }
}

// And back (HTS_b2mc).
void CoefficientsToMelCepstrum(const double* b, double* mc, size_t m, double a) {
  double d = mc[m] = b[m];
  for (size_t i = m; i-- > 0;) {
    double o = b[i] + a * d;
    d = b[i];
    mc[i] = o;
  }
}

// Frequency warping of c1[0..m1] into c2[0..m2] (HTS_freqt).
void FrequencyTransform(const double* c1, size_t m1, double* c2, size_t m2, double a) {
  const double b = 1 - a * a;
  std::vector<double> g(m2 + 1, 0.0), previous(m2 + 1);
  for (size_t k = m1 + 1; k-- > 0;) {
    g[0] = c1[k] + a * (previous[0] = g[0]);
    if (1 <= m2) g[1] = b * previous[0] + a * (previous[1] = g[1]);
    for (size_t j = 2; j <= m2; ++j) g[j] = previous[j - 1] + a * ((previous[j] = g[j]) - g[j - 1]);
  }
  for (size_t j = 0; j <= m2; ++j) c2[j] = g[j];
}

// The energy of the filter's impulse response (HTS_b2en with HTS_c2ir).
double FilterEnergy(const double* b, size_t m, double a) {
  std::vector<double> mc(m + 1), cepstrum(kImpulseLength), h(kImpulseLength);
  CoefficientsToMelCepstrum(b, mc.data(), m, a);
  FrequencyTransform(mc.data(), m, cepstrum.data(), kImpulseLength - 1, -a);
  h[0] = std::exp(cepstrum[0]);
  for (size_t n = 1; n < kImpulseLength; ++n) {
    double d = 0;
    size_t upper = n >= kImpulseLength ? kImpulseLength - 1 : n;
    for (size_t k = 1; k <= upper; ++k) d += static_cast<int>(k) * cepstrum[k] * h[n - k];
    h[n] = d / static_cast<int>(n);
  }
  double energy = 0.0;
  for (double value : h) energy += value * value;
  return energy;
}

// hts_engine's postfilter of a mel-cepstrum, in place
// (HTS_Vocoder_postfilter_mcp).
void Postfilter(double* mcp, size_t m, double a, double beta) {
  if (!(beta > 0.0 && m > 1)) return;
  std::vector<double> b(m + 1);
  MelCepstrumToCoefficients(mcp, b.data(), m, a);
  double e1 = FilterEnergy(b.data(), m, a);
  b[1] -= beta * a * b[2];
  for (size_t k = 2; k <= m; ++k) b[k] *= (1.0 + beta);
  double e2 = FilterEnergy(b.data(), m, a);
  b[0] += std::log(e1 / e2) / 2;
  CoefficientsToMelCepstrum(b.data(), mcp, m, a);
}

// The pitch period in samples of a frame's log F0, 0 unvoiced.
double PitchPeriod(double logF0, double rate) {
  if (logF0 == kUnvoicedLogF0) return 0.0;
  if (logF0 <= kMinLogF0) return rate / kMinF0;
  if (logF0 >= kMaxLogF0) return rate / kMaxF0;
  return rate / std::exp(logF0);
}

// The MLSA filter's memory. Stage 1 is the filter of the first coefficient,
// five Padé sections deep. Stage 2 is the warped FIR filter of the others,
// five sections that each hold, in place, the m values of the last sample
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

// Stage 1 for one sample (HTS_mlsadf1).
__attribute__((always_inline)) inline double FilterStage1(double x, double b1, double a, double aa, MlsaState* state) {
  double out = 0.0;
  for (int i = kPadeOrder; i >= 1; --i) {
    state->stage1[i] = aa * state->stage1Out[i - 1] + a * state->stage1[i];
    state->stage1Out[i] = state->stage1[i] * b1;
    double v = state->stage1Out[i] * kPade[i];
    x += (1 & i) ? v : -v;
    out += v;
  }
  state->stage1Out[0] = x;
  out += x;
  return out;
}

// N filters (one per sentence, N = 1 or 2) through one sample each: x[s] in,
// out. Every section reads what the one before it gave at the last sample,
// so the five of a filter run side by side, and two filters' chains
// interleave. Two sentences keep their fifth sections side by side in
// fifthPairs[4 * i + s], so that one register carries both (its other two
// lanes idle: measured, that beats both a pair of lanes and two scalars).
template <int N>
__attribute__((always_inline)) inline void FilterSamples(double (&x)[N], const double* const (&b)[N], size_t m,
                                                         double a, double aa, MlsaState* const (&states)[N],
                                                         double* fifthPairs) {
  static_assert(N == 1 || N == 2);
  Lanes y[N], older[N], newer[N];
  double* sections[N];
  for (int s = 0; s < N; ++s) {
    sections[s] = states[s]->sections.data();
    x[s] = FilterStage1(x[s], b[s][1], a, aa, states[s]);
    const double* in = states[s]->stage2Out;
    Lanes input = {in[0], in[1], in[2], in[3]};
    y[s] = Lanes{0.0, 0.0, 0.0, 0.0};
    LoadLanes(&older[s], sections[s] + 4);
    newer[s] = aa * input + a * older[s];
    StoreLanes(sections[s] + 4, newer[s]);
  }
  double y5[N];
  if constexpr (N == 1) {
    double* fifth = states[0]->fifth.data();
    double older5 = fifth[1];
    double newer5 = aa * states[0]->stage2Out[4] + a * older5;
    fifth[1] = newer5;
    y5[0] = 0.0;
    for (size_t i = 2; i <= m; ++i) {
      double* d = sections[0] + 4 * i;
      Lanes old;
      LoadLanes(&old, d);
      Lanes updated = older[0] + a * (old - newer[0]);
      StoreLanes(d, updated);
      y[0] += updated * b[0][i];
      older[0] = old;
      newer[0] = updated;
      double old5 = fifth[i];
      double updated5 = older5 + a * (old5 - newer5);
      fifth[i] = updated5;
      y5[0] += updated5 * b[0][i];
      older5 = old5;
      newer5 = updated5;
    }
  } else {
    Lanes older5, newer5, input5 = {states[0]->stage2Out[4], states[1]->stage2Out[4], 0.0, 0.0};
    LoadLanes(&older5, fifthPairs + 4);
    newer5 = aa * input5 + a * older5;
    StoreLanes(fifthPairs + 4, newer5);
    Lanes pairY = {0.0, 0.0, 0.0, 0.0};
    for (size_t i = 2; i <= m; ++i) {
#pragma GCC unroll 2
      for (int s = 0; s < N; ++s) {
        double* d = sections[s] + 4 * i;
        Lanes old;
        LoadLanes(&old, d);
        Lanes updated = older[s] + a * (old - newer[s]);
        StoreLanes(d, updated);
        y[s] += updated * b[s][i];
        older[s] = old;
        newer[s] = updated;
      }
      Lanes old5;
      LoadLanes(&old5, fifthPairs + 4 * i);
      Lanes updated5 = older5 + a * (old5 - newer5);
      StoreLanes(fifthPairs + 4 * i, updated5);
      Lanes coefficient = {b[0][i], b[1][i], 0.0, 0.0};
      pairY += updated5 * coefficient;
      older5 = old5;
      newer5 = updated5;
    }
    y5[0] = pairY[0];
    y5[1] = pairY[1];
  }
  for (int s = 0; s < N; ++s) {
    double* outputs = states[s]->stage2Out;
    outputs[1] = y[s][0];
    outputs[2] = y[s][1];
    outputs[3] = y[s][2];
    outputs[4] = y[s][3];
    outputs[5] = y5[s];
    double sum = x[s], out = 0.0;
    for (int i = kPadeOrder; i >= 1; --i) {
      double v = outputs[i] * kPade[i];
      sum += (1 & i) ? v : -v;
      out += v;
    }
    outputs[0] = sum;
    x[s] = out + sum;
  }
}

// One sentence through the vocoder, a frame at a time: the frame's
// excitation first (it does not depend on the filter), then its samples
// through the filter.
class SentenceVocoder {
 public:
  SentenceVocoder(const HtsVocoderInput& input, std::vector<double>* samples)
      : input_(input),
        m_(input.order),
        aa_(1 - input.alpha * input.alpha),
        c_(m_ + 1),
        target_(m_ + 1),
        step_(m_ + 1),
        spectrum_(m_ + 1),
        excitation_(input.framePeriod) {
    samples->resize(input.frames * input.framePeriod);  // every sample is written
    out_ = samples->data();
    state_.sections.assign(4 * (m_ + 1), 0.0);
    state_.fifth.assign(m_ + 1, 0.0);
  }

  bool finished() const { return frame_ == input_.frames; }
  size_t order() const { return m_; }
  size_t framePeriod() const { return input_.framePeriod; }
  double alpha() const { return input_.alpha; }
  double aa() const { return aa_; }
  MlsaState* state() { return &state_; }
  const double* coefficients() const { return c_.data(); }
  double excitation(size_t j) const { return excitation_[j]; }

  // The frame's excitation, its gain applied, and the steps of its
  // coefficients from sample to sample (HTS_Vocoder_synthesize up to the
  // filter).
  void StartFrame() {
    const double period = PitchPeriod(input_.logF0[frame_], static_cast<double>(input_.sampleRate));
    const double* row = input_.melCepstra.data() + frame_ * (m_ + 1);
    spectrum_.assign(row, row + m_ + 1);
    const double* lowPass = input_.lowPassLength > 0 ? input_.lowPass.data() + frame_ * input_.lowPassLength : nullptr;
    if (frame_ == 0) {
      pitch_ = period;
      pitchCounter_ = period;
      pitchStep_ = 0.0;
      ring_.assign(input_.lowPassLength, 0.0);
      ringIndex_ = 0;
      MelCepstrumToCoefficients(spectrum_.data(), c_.data(), m_, input_.alpha);
    }
    if (pitch_ != 0.0 && period != 0.0) {
      pitchStep_ = (period - pitch_) / input_.framePeriod;
    } else {
      pitchStep_ = 0.0;
      pitch_ = period;
      pitchCounter_ = period;
    }
    framePitch_ = period;
    Postfilter(spectrum_.data(), m_, input_.alpha, input_.beta);
    MelCepstrumToCoefficients(spectrum_.data(), target_.data(), m_, input_.alpha);
    for (size_t i = 0; i <= m_; ++i) step_[i] = (target_[i] - c_[i]) / input_.framePeriod;
    double gain = c_[0];
    for (size_t j = 0; j < input_.framePeriod; ++j) {
      double x = Excite(lowPass);
      if (x != 0.0) x *= std::exp(gain);
      excitation_[j] = x;
      gain += step_[0];
    }
  }

  // The filtered sample of the frame; the coefficients move on.
  __attribute__((always_inline)) void EndSample(double filtered) {
    *out_++ = filtered * input_.volume;
    for (size_t i = 1; i <= m_; ++i) c_[i] += step_[i];
  }

  void EndFrame() {
    pitch_ = framePitch_;
    c_ = target_;
    ++frame_;
  }

 private:
  // The next sample of excitation (HTS_Vocoder_get_excitation).
  double Excite(const double* lowPass) {
    if (ring_.empty()) {
      if (pitch_ == 0.0) return noise_.Next();
      double x = 0.0;
      pitchCounter_ += 1.0;
      if (pitchCounter_ >= pitch_) {
        x = std::sqrt(pitch_);
        pitchCounter_ -= pitch_;
      }
      pitch_ += pitchStep_;
      return x;
    }
    const size_t size = ring_.size();
    const size_t center = (size - 1) / 2;
    double noise = noise_.Next();
    if (pitch_ == 0.0) {
      ring_[(ringIndex_ + center) % size] += noise;
    } else {
      double pulse = 0.0;
      pitchCounter_ += 1.0;
      if (pitchCounter_ >= pitch_) {
        pulse = std::sqrt(pitch_);
        pitchCounter_ -= pitch_;
      }
      if (noise != 0.0) {
        for (size_t i = 0; i < size; ++i) {
          ring_[(ringIndex_ + i) % size] += i == center ? noise * (1.0 - lowPass[i]) : noise * (0.0 - lowPass[i]);
        }
      }
      if (pulse != 0.0) {
        for (size_t i = 0; i < size; ++i) ring_[(ringIndex_ + i) % size] += pulse * lowPass[i];
      }
      pitch_ += pitchStep_;
    }
    double x = ring_[ringIndex_];
    ring_[ringIndex_] = 0.0;
    if (++ringIndex_ >= size) ringIndex_ = 0;
    return x;
  }

  const HtsVocoderInput& input_;
  const size_t m_;
  const double aa_;
  size_t frame_ = 0;
  std::vector<double> c_, target_, step_, spectrum_;
  std::vector<double> excitation_;
  double* out_ = nullptr;
  MlsaState state_;
  GaussianNoise noise_;
  // The pulse train: a period in samples (0 while unvoiced), glided linearly
  // across a voiced frame.
  double pitch_ = 0, pitchCounter_ = 0, pitchStep_ = 0, framePitch_ = 0;
  std::vector<double> ring_;  // the excitation ahead, with a low-pass filter stream
  size_t ringIndex_ = 0;
};

// N sentences of the same order and frame period, a frame of each at a time,
// until one ends.
template <int N>
__attribute__((always_inline)) inline void VocodeFrames(SentenceVocoder* const (&sentences)[N]) {
  SentenceVocoder& first = *sentences[0];
  const size_t m = first.order();
  const double a = first.alpha(), aa = first.aa();
  MlsaState* states[N];
  for (int s = 0; s < N; ++s) states[s] = sentences[s]->state();
  std::vector<double> fifthPairs;
  if constexpr (N == 2) {
    fifthPairs.resize(4 * (m + 1));
    for (size_t i = 0; i <= m; ++i) {
      for (int s = 0; s < N; ++s) fifthPairs[4 * i + s] = states[s]->fifth[i];
    }
  }
  for (;;) {
    bool finished = false;
    for (int s = 0; s < N; ++s) finished = finished || sentences[s]->finished();
    if (finished) break;
    for (int s = 0; s < N; ++s) sentences[s]->StartFrame();
    for (size_t j = 0; j < first.framePeriod(); ++j) {
      double x[N];
      const double* b[N];
      for (int s = 0; s < N; ++s) {
        x[s] = sentences[s]->excitation(j);
        b[s] = sentences[s]->coefficients();
      }
      FilterSamples<N>(x, b, m, a, aa, states, fifthPairs.data());
      for (int s = 0; s < N; ++s) sentences[s]->EndSample(x[s]);
    }
    for (int s = 0; s < N; ++s) sentences[s]->EndFrame();
  }
  if constexpr (N == 2) {
    for (size_t i = 0; i <= m; ++i) {
      for (int s = 0; s < N; ++s) states[s]->fifth[i] = fifthPairs[4 * i + s];
    }
  }
}

__attribute__((target("avx2"))) void VocodeAvx2(SentenceVocoder* sentence) {
  SentenceVocoder* const one[1] = {sentence};
  VocodeFrames<1>(one);
}
void VocodePlain(SentenceVocoder* sentence) {
  SentenceVocoder* const one[1] = {sentence};
  VocodeFrames<1>(one);
}
// Two sentences side by side while both last, then the longer alone.
__attribute__((target("avx2"))) void VocodeTwoAvx2(SentenceVocoder* first, SentenceVocoder* second) {
  SentenceVocoder* const both[2] = {first, second};
  VocodeFrames<2>(both);
  SentenceVocoder* const rest[1] = {first->finished() ? second : first};
  VocodeFrames<1>(rest);
}

bool UseAvx2(VocoderPath path) { return path == VocoderPath::kAvx2 && Avx2Available(); }

}  // namespace

bool Avx2Available() { return __builtin_cpu_supports("avx2"); }

VocoderPath FastestVocoderPath() { return Avx2Available() ? VocoderPath::kAvx2 : VocoderPath::kPlain; }

bool HtsVocoderSpeaks(const HTS_Engine& engine) {
  const HTS_ModelSet& models = engine.ms;
  if (engine.condition.stage != 0 || models.num_voices < 1) return false;
  if (models.num_streams != 2 && models.num_streams != 3) return false;
  const HTS_Model* streams = models.stream[0];
  return streams[0].vector_length >= 2 && streams[1].vector_length == 1 && streams[1].is_msd &&
         (models.num_streams == 2 || (streams[2].vector_length % 2 == 1 && !streams[2].is_msd));
}

HtsVocoderInput HtsParameters(const HTS_PStreamSet& streams, const HTS_Condition& condition) {
  HtsVocoderInput input;
  input.frames = streams.total_frame;
  input.order = streams.pstream[0].vector_length - 1;
  for (size_t frame = 0; frame < input.frames; ++frame) {
    const double* row = streams.pstream[0].par[frame];
    input.melCepstra.insert(input.melCepstra.end(), row, row + input.order + 1);
  }
  const HTS_PStream& pitch = streams.pstream[1];
  input.logF0.assign(input.frames, kUnvoicedLogF0);
  for (size_t frame = 0, voiced = 0; frame < input.frames; ++frame) {
    if (pitch.msd_flag[frame]) input.logF0[frame] = pitch.par[voiced++][0];
  }
  if (streams.nstream >= 3) {
    input.lowPassLength = streams.pstream[2].vector_length;
    for (size_t frame = 0; frame < input.frames; ++frame) {
      const double* row = streams.pstream[2].par[frame];
      input.lowPass.insert(input.lowPass.end(), row, row + input.lowPassLength);
    }
  }
  input.sampleRate = condition.sampling_frequency;
  input.framePeriod = condition.fperiod;
  input.alpha = condition.alpha;
  input.beta = condition.beta;
  input.volume = condition.volume;
  return input;
}

HtsVocoderInput GeneratedParameters(const HTS_Engine& engine) { return HtsParameters(engine.pss, engine.condition); }

void HtsVocode(const HtsVocoderInput& input, VocoderPath path, std::vector<double>* samples) {
  SentenceVocoder sentence(input, samples);
  if (UseAvx2(path)) {
    VocodeAvx2(&sentence);
  } else {
    VocodePlain(&sentence);
  }
}

// In SSE2 pairs two sentences side by side are slower than one after the
// other (measured: 88 against 94 times real time), so only AVX2 pairs them.
void HtsVocodeTwo(const HtsVocoderInput& first, const HtsVocoderInput& second, VocoderPath path,
                  std::vector<double>* firstSamples, std::vector<double>* secondSamples) {
  if (!UseAvx2(path) || first.order != second.order || first.framePeriod != second.framePeriod ||
      first.alpha != second.alpha) {
    HtsVocode(first, path, firstSamples);
    HtsVocode(second, path, secondSamples);
    return;
  }
  SentenceVocoder one(first, firstSamples);
  SentenceVocoder other(second, secondSamples);
  VocodeTwoAvx2(&one, &other);
}

}  // namespace orvtts
