#include "loudness.h"

#include <cmath>

namespace orvtts {
namespace {

struct MeasuredGain {
  const char* backend;
  const char* voice;  // "*": every voice of the backend not listed by name
  double decibels;
};

// What bench/loudness_bench printed for each voice. eSpeak NG's voices
// differ little; the languages measured have their own gain, the others the
// mean.
const MeasuredGain kMeasuredGains[] = {
    {"Flite", "kal", -2.90},
    {"Flite", "kal16", +5.07},
    {"Flite", "rms", -1.82},
    {"Flite", "slt", -7.24},
    {"Flite", "awb", -2.95},
    {"HTS", "slt-hts", +0.91},
    {"eSpeak NG", "en-us", -2.62},
    {"eSpeak NG", "de", -2.79},
    {"eSpeak NG", "fr-fr", -1.06},
    {"eSpeak NG", "es", -1.77},
    {"eSpeak NG", "it", -1.45},
    {"eSpeak NG", "nl", -2.17},
    {"eSpeak NG", "pl", -2.32},
    {"eSpeak NG", "ru", -1.73},
    {"eSpeak NG", "*", -1.99},  // the mean of the languages above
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

void LoudnessGain::Apply(int16_t* samples, size_t count) const {
  if (factor_ == 65536) return;
  for (size_t i = 0; i < count; ++i) {
    int64_t scaled = (int64_t{samples[i]} * factor_ + 32768) >> 16;
    samples[i] = static_cast<int16_t>(scaled > 32767 ? 32767 : scaled < -32768 ? -32768 : scaled);
  }
}

}  // namespace orvtts
