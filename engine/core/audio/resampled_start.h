// ResampledStart: the start of a signal resampled ahead, in another thread
// than the one that writes it: what a fresh resampler made of it, and that
// resampler, not drained. Going on with the resampler (more of the signal,
// then Flush) gives what one resampler given the whole signal would.
#ifndef ORVTTS_CORE_AUDIO_RESAMPLED_START_H
#define ORVTTS_CORE_AUDIO_RESAMPLED_START_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "audio/resampler.h"

namespace orvtts {

struct ResampledStart {
  ResampledStart() = default;
  ~ResampledStart() { ReleaseResampler(std::move(resampler)); }
  ResampledStart(ResampledStart&&) = default;
  ResampledStart& operator=(ResampledStart&& other) noexcept {
    ReleaseResampler(std::move(resampler));
    resampler = std::move(other.resampler);
    samples = std::move(other.samples);
    return *this;
  }

  std::unique_ptr<Resampler> resampler;  // null: nothing resampled ahead
  std::vector<int16_t> samples;
};

}  // namespace orvtts

#endif
