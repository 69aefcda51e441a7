// Inputs and probes shared by the audio tests.
#ifndef SBM_TESTS_AUDIO_TEST_SIGNAL_H
#define SBM_TESTS_AUDIO_TEST_SIGNAL_H

#include <sys/mount.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_format.h"
#include "audio/resampled_start.h"
#include "audio/resampler.h"

// The destination format of a test: rate, coding and channels.
inline orvtts::AudioFormat Format(int rate, orvtts::Coding coding = orvtts::Coding::Linear16, int channels = 1) {
  orvtts::AudioFormat format;
  format.sampleRate = rate;
  format.coding = coding;
  format.channels = channels;
  return format;
}

// A 440 Hz sine of count samples at rate, at half of full scale.
inline std::vector<int16_t> Sine(int rate, size_t count) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
  }
  return samples;
}

// samples taken at inRate resampled ahead to outRate, as a worker does, and
// drained ahead where end says.
inline orvtts::ResampledStart ResampleAhead(const std::vector<int16_t>& samples, int inRate, int outRate,
                                            bool end = false) {
  orvtts::ResampledStart start;
  if (orvtts::AcquireResampler(inRate, outRate, &start.resampler).ok()) {
    start.resampler->Process(samples.data(), samples.size(), &start.samples);
    if (end) start.ended = start.resampler->Flush(&start.tail).ok();
  }
  return start;
}

// Mounts a tmpfs on directory with the given options; false (errno set) when
// this process may not mount.
inline bool MountTmpfs(const std::string& directory, const std::string& options) {
  return ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Unmounts directory when it goes out of scope.
struct MountedDirectory {
  std::string path;
  ~MountedDirectory() { ::umount2(path.c_str(), MNT_DETACH); }
};

#endif
