#include "audio/resampler.h"

#include <gtest/gtest.h>
#include <soxr.h>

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

// libsoxr's own resampling of 16-bit samples to 16-bit samples, at the
// quality the resampler uses.
std::vector<int16_t> SoxrResampled(int inRate, int outRate, const std::vector<int16_t>& input) {
  soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  io.flags |= SOXR_NO_DITHER;
  soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  std::vector<int16_t> out(input.size() * outRate / inRate + 64);
  size_t produced = 0;
  EXPECT_EQ(soxr_oneshot(inRate, outRate, 1, input.data(), input.size(), nullptr, out.data(), out.size(), &produced,
                         &io, &quality, &runtime),
            nullptr);
  out.resize(produced);
  return out;
}

// The resampler hands soxr floats: its samples are those of soxr taking the
// 16-bit samples itself, at the same level, clipped alike at full scale.
TEST(Resampler, GivesTheSamplesOfSoxrTakingSixteenBitSamples) {
  std::vector<int16_t> loud(40000);
  for (size_t i = 0; i < loud.size(); ++i) {
    loud[i] = (i / 37) % 2 == 0 ? INT16_MIN : INT16_MAX;  // a square wave: its ringing clips
  }
  for (size_t i = 20000; i < loud.size(); ++i) loud[i] = static_cast<int16_t>(static_cast<int>((i * 7919) % 65536) - 32768);
  const std::vector<int16_t> quiet = Sine(16000, 40000);
  const std::vector<int16_t>* inputs[] = {&loud, &quiet};
  const int rates[][2] = {{16000, 8000}, {16000, 32000}, {8000, 48000}, {22050, 16000}};
  for (const auto& rate : rates) {
    SCOPED_TRACE(std::to_string(rate[0]) + " -> " + std::to_string(rate[1]));
    for (const std::vector<int16_t>* input : inputs) {
      EXPECT_EQ(Resampled(rate[0], rate[1], *input, 0), SoxrResampled(rate[0], rate[1], *input));
    }
  }
}

}  // namespace
}  // namespace orvtts
