// SpanGain: a gain in dB on consecutive spans of samples (the words of one
// styled run louder or softer than their neighbours), with a short linear
// ramp across each change so that the step does not click.
#ifndef ORVTTS_CORE_VOICES_SPAN_GAIN_H
#define ORVTTS_CORE_VOICES_SPAN_GAIN_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvtts {

struct GainSpan {
  size_t end;  // one past the span's last sample; spans follow one another from sample 0
  double db;
};

// Samples past the last span keep their level; int16 samples saturate.
void ApplySpanGains(const std::vector<GainSpan>& spans, int sampleRate, int16_t* samples, size_t count);
void ApplySpanGains(const std::vector<GainSpan>& spans, int sampleRate, double* samples, size_t count);

}  // namespace orvtts

#endif
