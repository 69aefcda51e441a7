#include "resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "test_signal.h"

namespace orvtts {
namespace {

// A fresh resampler's output for input given in pieces of at most chunk
// samples (0: all at once), flushed at the end.
std::vector<int16_t> Resampled(int inRate, int outRate, const std::vector<int16_t>& input, size_t chunk) {
  std::unique_ptr<Resampler> resampler;
  EXPECT_TRUE(AcquireResampler(inRate, outRate, &resampler).ok());
  std::vector<int16_t> out;
  if (chunk == 0) chunk = input.size();
  for (size_t start = 0; start < input.size(); start += chunk) {
    EXPECT_TRUE(resampler->Process(input.data() + start, std::min(chunk, input.size() - start), &out).ok());
  }
  EXPECT_TRUE(resampler->Flush(&out).ok());
  ReleaseResampler(std::move(resampler));
  return out;
}

// However the input is cut, and however long it is (more output than the
// resampler makes per call), a fresh resampler gives the same samples; and a
// resampler given back to the pool starts the next signal afresh.
TEST(Resampler, GivesTheSameSamplesHoweverTheInputIsCut) {
  struct RateCase {
    int inRate;
    int outRate;
    size_t seconds;
  };
  const RateCase cases[] = {{16000, 8000, 2}, {16000, 32000, 3}, {8000, 48000, 20}, {22050, 16000, 2}};
  for (const RateCase& rates : cases) {
    SCOPED_TRACE(std::to_string(rates.inRate) + " -> " + std::to_string(rates.outRate));
    const std::vector<int16_t> input = Sine(rates.inRate, rates.seconds * rates.inRate + 17);
    const std::vector<int16_t> whole = Resampled(rates.inRate, rates.outRate, input, 0);
    EXPECT_NEAR(static_cast<double>(whole.size()),
                static_cast<double>(input.size()) * rates.outRate / rates.inRate, 2.0);
    for (size_t chunk : {1u, 333u, 4096u}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(Resampled(rates.inRate, rates.outRate, input, chunk), whole);
    }
    EXPECT_EQ(Resampled(rates.inRate, rates.outRate, input, 0), whole);
  }
}

}  // namespace
}  // namespace orvtts
