/*
 * Checks a converter that turns mono 16-bit samples at changing source rates into frames at one
 * fixed output rate and channel count. The expected frames are built independently: each stretch
 * goes whole through its own resampler, and each result is then repeated over the channels. The
 * converter gets the same signal in uneven blocks and is drained once at the end, so block
 * boundaries must leave no trace in the output. Two further tests cover the uncopied path and
 * refused source rates.
 */
#include "audio/frame_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_signal.h"

namespace orvtts {
namespace {

// samples taken at inRate as one resampler gives them at outRate, whole.
std::vector<int16_t> Resampled(const std::vector<int16_t>& samples, int inRate, int outRate) {
  if (inRate == outRate) return samples;
  std::unique_ptr<Resampler> resampler;
  std::vector<int16_t> out;
  EXPECT_TRUE(AcquireResampler(inRate, outRate, &resampler).ok());
  EXPECT_TRUE(resampler->Process(samples.data(), samples.size(), &out).ok());
  // Without the flush, samples still held in the resampler would be missing and the expected
  // stretch would come out short.
  EXPECT_TRUE(resampler->Flush(&out).ok());
  ReleaseResampler(std::move(resampler));
  return out;
}

// Each mono sample repeated over channels.
std::vector<int16_t> LaidOut(const std::vector<int16_t>& mono, int channels) {
  std::vector<int16_t> frames;
  // For two channels, 5 and 9 become 5, 5, 9, 9, so sizes count single values, not frames.
  for (int16_t sample : mono) frames.insert(frames.end(), static_cast<size_t>(channels), sample);
  return frames;
}

// A stretch of signal at one source rate.
struct Stretch {
  int sourceRate;
  size_t count;
};

struct ConverterCase {
  int outRate;
  int channels;
  std::vector<Stretch> stretches;
};

// Converts each stretch in uneven blocks, then drains: the frames handed out
// one after the other.
std::vector<int16_t> Converted(const ConverterCase& c) {
  FrameConverter converter(c.outRate, c.channels);
  std::vector<int16_t> frames;
  std::span<const int16_t> out;
  for (const Stretch& stretch : c.stretches) {
    const std::vector<int16_t> samples = Sine(stretch.sourceRate, stretch.count);
    // Blocks run 7, 38, 193, 968 and so on, the last one cut to what is left: 3000 samples end
    // with a block of 1794. done must advance by the block just converted before block grows.
    for (size_t done = 0, block = 7; done < samples.size(); done += block, block = block * 5 + 3) {
      block = std::min(block, samples.size() - done);
      EXPECT_TRUE(converter.Convert(samples.data() + done, block, stretch.sourceRate, &out).ok());
      // Copied at once, because out may point into samples, which ends with this stretch.
      frames.insert(frames.end(), out.begin(), out.end());
    }
  }
  EXPECT_TRUE(converter.Drain(&out).ok());
  frames.insert(frames.end(), out.begin(), out.end());
  return frames;
}

TEST(FrameConverter, GivesEachStretchResampledWholeInTheDestinationsChannels) {
  const ConverterCase cases[] = {
      {16000, 1, {{16000, 5000}}},
      {16000, 2, {{16000, 5000}}},
      {8000, 1, {{22050, 9000}}},
      {8000, 2, {{22050, 9000}}},
      {48000, 2, {{8000, 3000}}},
      {44100, 1, {{16000, 7000}}},
      {11025, 2, {{44100, 20000}}},
      // A change of source rate ends the signal before: its tail comes first.
      {16000, 2, {{22050, 6000}, {16000, 4000}, {8000, 3000}}},
      {8000, 1, {{16000, 6000}, {22050, 5000}}},
  };
  for (const ConverterCase& c : cases) {
    std::string label = "to " + std::to_string(c.outRate) + " Hz, " + std::to_string(c.channels) + " channels, from";
    std::vector<int16_t> expected;
    for (const Stretch& stretch : c.stretches) {
      label += " " + std::to_string(stretch.sourceRate);
      std::vector<int16_t> mono = Resampled(Sine(stretch.sourceRate, stretch.count), stretch.sourceRate, c.outRate);
      std::vector<int16_t> frames = LaidOut(mono, c.channels);
      expected.insert(expected.end(), frames.begin(), frames.end());
    }
    SCOPED_TRACE(label);
    std::vector<int16_t> frames = Converted(c);
    // Stops the whole test on a length mismatch, later cases included.
    ASSERT_EQ(frames.size(), expected.size());
    EXPECT_TRUE(frames == expected) << "the frames differ";
  }
}

TEST(FrameConverter, HandsOutMonoSamplesAtItsOwnRateUncopied) {
  FrameConverter converter(16000, 1);
  const std::vector<int16_t> samples = Sine(16000, 1000);
  std::span<const int16_t> frames;
  ASSERT_TRUE(converter.Convert(samples.data(), samples.size(), 16000, &frames).ok());
  // Equal pointers mean the span borrows the caller's samples, which must therefore outlive it.
  EXPECT_EQ(frames.data(), samples.data());
  EXPECT_EQ(frames.size(), samples.size());
  ASSERT_TRUE(converter.Drain(&frames).ok());
  EXPECT_TRUE(frames.empty());
}

TEST(FrameConverter, RefusesASourceRateThatIsNoRate) {
  FrameConverter converter(8000, 2);
  const std::vector<int16_t> samples(100, 1);
  // Both rates go to the same converter, so the second is refused after an earlier refusal.
  for (int rate : {0, -16000}) {
    SCOPED_TRACE(rate);
    std::span<const int16_t> frames;
    Status status = converter.Convert(samples.data(), samples.size(), rate, &frames);
    EXPECT_EQ(status.code(), ErrorCode::Resample);
    EXPECT_EQ(status.message(), "cannot resample from " + std::to_string(rate) + " Hz\n");
    EXPECT_TRUE(frames.empty());
  }
}

}  // namespace
}  // namespace orvtts
