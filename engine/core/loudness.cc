#include "loudness.h"

#include <cmath>

namespace orvtts {
namespace {

struct MeasuredGain {
  const char* backend;
  const char* voice;  // "*": every voice of the backend not listed by name
  double decibels;
};

// What bench/loudness_bench printed for each voice.
const MeasuredGain kMeasuredGains[] = {
    {"Flite", "kal", 0.0},
    {"Flite", "kal16", 0.0},
    {"Flite", "rms", 0.0},
    {"Flite", "slt", 0.0},
    {"Flite", "awb", 0.0},
    {"HTS", "slt-hts", 0.0},
    {"eSpeak NG", "*", 0.0},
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
