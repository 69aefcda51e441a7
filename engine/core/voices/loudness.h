// One loudness for every voice: each backend voice carries a fixed gain
// that brings its speech to an integrated loudness of -23 LUFS (EBU R128) on
// average over a reference set of sentences, without clipping. The gain is
// fixed per voice, so a text's samples never depend on the texts around it.
// bench/loudness_bench measures the voices and prints the gains below.
#ifndef ORVTTS_CORE_VOICES_LOUDNESS_H
#define ORVTTS_CORE_VOICES_LOUDNESS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvtts {

constexpr double kTargetLoudnessLufs = -23.0;

class LoudnessGain {
 public:
  // The gain of a backend's voice ("Flite", "rms"); 0 dB for a voice never
  // measured.
  LoudnessGain(const std::string& backend, const std::string& voice);

  double decibels() const { return decibels_; }
  // Scales count samples in place; a sample beyond the 16-bit range would
  // be held at its end rather than wrap.
  void Apply(int16_t* samples, size_t count) const;

 private:
  double decibels_;
  int32_t factor_;  // the gain in 1/65536ths: the same samples on every machine
};

}  // namespace orvtts

#endif
