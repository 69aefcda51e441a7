// ResampledStart: the start of a signal resampled ahead, in another thread
// than the one that writes it: what a fresh resampler made of it, and that
// resampler, not drained. Going on with the resampler (more of the signal,
// then Flush) gives what one resampler given the whole signal would. Where
// the signal is likely to end there (a message of one piece), the resampler
// is drained ahead too, so that the thread writing the files in order
// neither resamples nor drains it; should the signal go on after all, a
// fresh resampler given the start again gives the same sound.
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
    ended = other.ended;
    tail = std::move(other.tail);
    input = std::move(other.input);
    return *this;
  }

  std::unique_ptr<Resampler> resampler;  // null: nothing resampled ahead
  std::vector<int16_t> samples;
  bool ended = false;           // the resampler was drained ahead, into tail
  std::vector<int16_t> tail;    // what draining gave
  std::vector<int16_t> input;   // the start itself, where ended, if the writer hands it over
};

}  // namespace orvtts

#endif
