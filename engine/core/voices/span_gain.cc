#include "voices/span_gain.h"

#include <algorithm>
#include <cmath>

namespace orvtts {
namespace {

// 5 ms: long enough not to click, short against a word.
constexpr double kRampSeconds = 0.005;

// The linear gain at each sample, through f(index, gain).
template <typename Apply>
void ForEachGain(const std::vector<GainSpan>& spans, int sampleRate, size_t count, Apply apply) {
  bool any = false;
  for (const GainSpan& span : spans) any = any || span.db != 0.0;
  if (!any) return;
  const size_t halfRamp = std::max<size_t>(1, static_cast<size_t>(kRampSeconds * sampleRate / 2));
  size_t start = 0;
  for (size_t i = 0; i < spans.size() && start < count; ++i) {
    const size_t end = std::min(std::max(spans[i].end, start), count);
    const double gain = std::pow(10.0, spans[i].db / 20.0);
    const double before = i == 0 ? gain : std::pow(10.0, spans[i - 1].db / 20.0);
    const double after = i + 1 == spans.size() ? 1.0 : std::pow(10.0, spans[i + 1].db / 20.0);
    const size_t length = end - start;
    // Each half ramp lies inside its own span, and is no longer than half of it.
    const size_t rampIn = std::min(halfRamp, length / 2);
    const size_t rampOut = i + 1 == spans.size() ? 0 : std::min(halfRamp, length / 2);
    for (size_t n = start; n < end; ++n) {
      double g = gain;
      if (n - start < rampIn && before != gain) {
        g = (before + gain) / 2 + (gain - before) / 2 * (static_cast<double>(n - start) + 0.5) / rampIn;
      } else if (end - n <= rampOut && after != gain) {
        g = gain + (after - gain) / 2 * (static_cast<double>(rampOut - (end - n)) + 0.5) / rampOut;
      }
      apply(n, g);
    }
    start = end;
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
