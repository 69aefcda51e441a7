#include "voices/span_gain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace orvtts {
namespace {

constexpr size_t kOn = std::numeric_limits<size_t>::max();

// On a constant signal at 1000 Hz (a 5-sample ramp): each span at its own
// gain away from its edges, and the change between them gradual, never
// beyond either side's gain.
TEST(SpanGain, EachSpanAtItsGainWithAGradualChangeBetween) {
  struct Case {
    std::vector<GainSpan> spans;
    double first, last;  // the gains of the first and the last sample
  };
  const Case cases[] = {
      {{{50, 0.0}, {kOn, -6.0}}, 1.0, std::pow(10.0, -6.0 / 20)},
      {{{50, 6.0}, {kOn, 0.0}}, std::pow(10.0, 6.0 / 20), 1.0},
      {{{0, 3.0}, {50, -20.0}, {kOn, 0.0}}, 0.1, 1.0},  // an empty span changes nothing
      {{{50, -std::numeric_limits<double>::infinity()}, {kOn, 0.0}}, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    std::vector<double> samples(100, 1000.0);
    ApplySpanGains(c.spans, 1000, samples.data(), samples.size());
    EXPECT_NEAR(samples.front(), 1000 * c.first, 1e-9);
    EXPECT_NEAR(samples.back(), 1000 * c.last, 1e-9);
    const double low = std::min(samples.front(), samples.back()), high = std::max(samples.front(), samples.back());
    for (size_t i = 1; i < samples.size(); ++i) {
      EXPECT_GE(samples[i], low - 1e-9);
      EXPECT_LE(samples[i], high + 1e-9);
      EXPECT_LE(std::abs(samples[i] - samples[i - 1]), (high - low) / 2 + 1e-9) << i;
    }
  }
}

TEST(SpanGain, SixteenBitSamplesSaturateAndNoGainLeavesThemAlone) {
  std::vector<int16_t> samples = {30000, -30000, 100};
  ApplySpanGains({{kOn, 0.0}}, 16000, samples.data(), samples.size());
  EXPECT_EQ(samples, (std::vector<int16_t>{30000, -30000, 100}));
  ApplySpanGains({{kOn, 6.0}}, 16000, samples.data(), samples.size());
  EXPECT_EQ(samples, (std::vector<int16_t>{32767, -32768, 200}));
}

}  // namespace
}  // namespace orvtts
