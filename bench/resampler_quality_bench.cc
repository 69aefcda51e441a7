// What libsoxr's filter quality saves: 200 messages of 2.75 s of speech-like
// sound at 16000 Hz resampled to 8000 Hz (kal16 into telephone files), each
// through a fresh resampler as the engines give every message, at each
// quality from the engines' high quality (20-bit) down to the cubic
// interpolation. Prints, on one core, the CPU time a second of input costs
// in the filtering and in the clearing between messages, and the whole
// against high quality: the precision hardly moves it, since libsoxr's
// buffering and transforms cost the same whatever the filter's length.
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kInRate = 16000;
constexpr int kOutRate = 8000;
constexpr int kMessages = 200;
constexpr size_t kMessageSamples = 44000;
constexpr size_t kBlock = 1000;  // as the engines hand samples over
constexpr int kRounds = 3;      // the fastest round counts

double CpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// A vowel-like sum of harmonics with a slow vibrato and some noise, so that
// every part of the band carries signal.
std::vector<float> SpeechLike() {
  std::vector<float> samples(kMessageSamples);
  unsigned noise = 12345;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kInRate;
    const double f0 = 120 + 20 * std::sin(2 * M_PI * 3 * t);
    double value = 0;
    for (int harmonic = 1; harmonic <= 40; ++harmonic) value += std::sin(2 * M_PI * f0 * harmonic * t) / harmonic;
    noise = noise * 1103515245 + 12345;
    value = value * 6000 + static_cast<double>(noise >> 16 & 0x7FF) - 1024;
    samples[i] = static_cast<float>(value);
  }
  return samples;
}

struct Cost {
  double filtering = 0;  // CPU seconds
  double clearing = 0;
};

bool Measure(unsigned long recipe, const std::vector<float>& input, Cost* cost) {
  soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
  io.flags |= SOXR_NO_DITHER;
  io.scale = 1.0 / 32768;
  soxr_quality_spec_t quality = soxr_quality_spec(recipe, 0);
  soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_t resampler = soxr_create(kInRate, kOutRate, 1, &error, &io, &quality, &runtime);
  if (resampler == nullptr || error != nullptr) return false;
  std::vector<int16_t> output(kBlock + 256);
  for (int message = 0; message < kMessages; ++message) {
    const double start = CpuSeconds();
    for (size_t offset = 0; offset < input.size(); offset += kBlock) {
      size_t taken = 0, produced = 0;
      soxr_process(resampler, input.data() + offset, std::min(kBlock, input.size() - offset), &taken,
                   output.data(), output.size(), &produced);
    }
    size_t produced = 0;
    do {
      soxr_process(resampler, nullptr, 0, nullptr, output.data(), output.size(), &produced);
    } while (produced > 0);
    const double filtered = CpuSeconds();
    soxr_clear(resampler);
    cost->filtering += filtered - start;
    cost->clearing += CpuSeconds() - filtered;
  }
  soxr_delete(resampler);
  return true;
}

}  // namespace

int main() {
  struct Quality {
    const char* name;
    unsigned long recipe;
  };
  const Quality kQualities[] = {
      {"high (20-bit, the engines')", SOXR_HQ}, {"16-bit", SOXR_16_BITQ}, {"medium (16-bit)", SOXR_MQ},
      {"low (16-bit, narrow band)", SOXR_LQ},   {"quick (cubic)", SOXR_QQ},
  };
  const std::vector<float> input = SpeechLike();
  const double inputSeconds = static_cast<double>(kMessages) * kMessageSamples / kInRate;
  std::printf("libsoxr %d to %d Hz, %d messages of %.2f s, fresh state each (1 core used)\n", kInRate, kOutRate,
              kMessages, static_cast<double>(kMessageSamples) / kInRate);
  std::printf("%-30s %14s %14s %10s\n", "quality", "filter us/s", "clear us/s", "x high");
  double high = 0;
  for (const Quality& quality : kQualities) {
    Cost best;
    for (int round = 0; round < kRounds; ++round) {
      Cost cost;
      if (!Measure(quality.recipe, input, &cost)) {
        std::fprintf(stderr, "libsoxr refused the %s quality\n", quality.name);
        return 1;
      }
      if (round == 0 || cost.filtering + cost.clearing < best.filtering + best.clearing) best = cost;
    }
    const double whole = best.filtering + best.clearing;
    if (high == 0) high = whole;
    std::printf("%-30s %14.1f %14.1f %10.3f\n", quality.name, best.filtering / inputSeconds * 1e6,
                best.clearing / inputSeconds * 1e6, whole / high);
  }
  return 0;
}
