#include "voices/span_gain.h"

#include <algorithm>
#include <cmath>

namespace orvtts {
namespace {

// 5 ms: long enough not to click, short against a word.
constexpr double kRampSeconds = 0.005;

// The linear gain at each sample, through apply(index, gain).
template <typename Apply>
void ForEachGain(const std::vector<GainSpan>& spans, int sampleRate, size_t count, Apply apply) {
  // The spans that hold samples, with their linear gains.
  struct Span {
    size_t start, end;
    double gain;
  };
  std::vector<Span> held;
  bool any = false;
  for (const GainSpan& span : spans) {
    const size_t start = held.empty() ? 0 : held.back().end;
    const size_t end = std::min(std::max(span.end, start), count);
    if (end == start) continue;
    any = any || span.db != 0.0;
    const double gain = std::pow(10.0, span.db / 20.0);
    if (!held.empty() && held.back().gain == gain) {
      held.back().end = end;
    } else {
      held.push_back({start, end, gain});
    }
  }
  if (!any) return;
  const size_t halfRamp = std::max<size_t>(1, static_cast<size_t>(kRampSeconds * sampleRate / 2));
  for (size_t i = 0; i < held.size(); ++i) {
    const Span& span = held[i];
    const double gain = span.gain;
    // Each half of a ramp lies inside its own span, and is no longer than half of it.
    const size_t half = std::min(halfRamp, (span.end - span.start) / 2);
    const size_t rampIn = i == 0 ? 0 : half;
    const size_t rampOut = i + 1 == held.size() ? 0 : half;
    const double before = i == 0 ? gain : held[i - 1].gain;
    const double after = i + 1 == held.size() ? gain : held[i + 1].gain;
    for (size_t n = span.start; n < span.end; ++n) {
      double g = gain;
      if (n - span.start < rampIn) {
        g = (before + gain) / 2 + (gain - before) / 2 * (static_cast<double>(n - span.start) + 0.5) / rampIn;
      } else if (span.end - n <= rampOut) {
        g = gain + (after - gain) / 2 * (static_cast<double>(rampOut - (span.end - n)) + 0.5) / rampOut;
      }
      apply(n, g);
    }
  }
}

}  // namespace

void ApplySpanGains(const std::vector<GainSpan>& spans, int sampleRate, int16_t* samples, size_t count) {
  ForEachGain(spans, sampleRate, count, [samples](size_t n, double gain) {
    if (gain == 1.0) return;
    double scaled = std::round(samples[n] * gain);
    samples[n] = static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
  });
}

void ApplySpanGains(const std::vector<GainSpan>& spans, int sampleRate, double* samples, size_t count) {
  ForEachGain(spans, sampleRate, count, [samples](size_t n, double gain) { samples[n] *= gain; });
}

}  // namespace orvtts
