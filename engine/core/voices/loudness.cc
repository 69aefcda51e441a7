#include "voices/loudness.h"

#include <cmath>

namespace orvtts {
namespace {

struct MeasuredGain {
  const char* backend;
  const char* voice;  // "*": every voice of the backend not listed by name
  double decibels;
};

// What bench/loudness_bench printed for each voice. eSpeak NG's gains centre
// two sets of sentences (each voice within 1 LU of the target on both); its
// English voices other than en-us speak about 1.5 LU louder than the rest.
// The voices measured have their own gain, the others the mean.
const MeasuredGain kMeasuredGains[] = {
    {"Flite", "kal", -2.90},
    {"Flite", "kal16", +5.07},
    {"Flite", "rms", -1.82},
    {"Flite", "slt", -7.24},
    {"Flite", "awb", -2.95},
    {"HTS", "slt-hts", +0.91},
    {"eSpeak NG", "en-us", -2.42},
    {"eSpeak NG", "en-gb", -3.14},
    {"eSpeak NG", "en-gb-scotland", -3.66},
    {"eSpeak NG", "en-gb-x-gbclan", -3.78},
    {"eSpeak NG", "en-gb-x-rp", -3.01},
    {"eSpeak NG", "en-gb-x-gbcwmd", -3.42},
    {"eSpeak NG", "en-029", -3.54},
    {"eSpeak NG", "de", -2.80},
    {"eSpeak NG", "fr-fr", -1.01},
    {"eSpeak NG", "fr-be", -1.01},
    {"eSpeak NG", "fr-ch", -1.01},
    {"eSpeak NG", "es", -1.88},
    {"eSpeak NG", "es-419", -2.27},
    {"eSpeak NG", "it", -1.46},
    {"eSpeak NG", "nl", -2.04},
    {"eSpeak NG", "pl", -2.27},
    {"eSpeak NG", "ru", -1.91},
    {"eSpeak NG", "*", -2.39},  // the mean of the voices above
};

double GainOf(const std::string& backend, const std::string& voice) {
  const MeasuredGain* anyVoice = nullptr;
  for (const MeasuredGain& measured : kMeasuredGains) {
    if (backend != measured.backend) continue;
    if (voice == measured.voice) return measured.decibels;
    if (std::string(measured.voice) == "*") anyVoice = &measured;
  }
  return anyVoice != nullptr ? anyVoice->decibels : 0.0;
}

}  // namespace

LoudnessGain::LoudnessGain(const std::string& backend, const std::string& voice)
    : decibels_(GainOf(backend, voice)),
      factor_(static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, decibels_ / 20.0)))) {}

namespace {

// Samples scaled per step of the loop: a whole number of vector registers, so
// that the compiler vectorizes the step even at -O2.
constexpr size_t kSamplesPerStep = 16;

// (sample * factor + 32768) >> 16 in 32-bit arithmetic: with factor = whole *
// 65536 + fraction, that is sample * whole + ((sample * fraction + 32768) >>
// 16) exactly, and sample * fraction + 32768 stays within 32 bits for every
// 16-bit sample and fraction below 65536.
__attribute__((always_inline)) inline int16_t Scaled(int16_t sample, int32_t whole, int32_t fraction) {
  const int32_t scaled = sample * whole + ((sample * fraction + 32768) >> 16);
  return static_cast<int16_t>(scaled > 32767 ? 32767 : scaled < -32768 ? -32768 : scaled);
}

// Built twice, for any x86-64 processor and for those with AVX2, whose 32-bit
// multiplies halve the cost; both give the same samples. Chosen at the call,
// not by the loader (target_clones), whose resolver would run before the
// sanitizers' runtime is ready.
__attribute__((always_inline)) inline void ScaleAll(int16_t* samples, size_t count, int32_t whole,
                                                    int32_t fraction) {
  size_t i = 0;
  for (; i + kSamplesPerStep <= count; i += kSamplesPerStep) {
    for (size_t j = 0; j < kSamplesPerStep; ++j) samples[i + j] = Scaled(samples[i + j], whole, fraction);
  }
  for (; i < count; ++i) samples[i] = Scaled(samples[i], whole, fraction);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void ScaleAllWithAvx2(int16_t* samples, size_t count, int32_t whole,
                                                      int32_t fraction) {
  ScaleAll(samples, count, whole, fraction);
}
#endif

}  // namespace

void LoudnessGain::Apply(int16_t* samples, size_t count) const {
  if (factor_ == 65536) return;
  const int32_t whole = factor_ >> 16;
  const int32_t fraction = factor_ & 0xFFFF;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return ScaleAllWithAvx2(samples, count, whole, fraction);
#endif
  ScaleAll(samples, count, whole, fraction);
}

}  // namespace orvtts
