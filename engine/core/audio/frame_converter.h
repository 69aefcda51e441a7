// FrameConverter: turns the synthesiser's mono samples, at whatever rate they
// come, into interleaved frames at the destination's rate and channel count.
#ifndef ORVTTS_CORE_AUDIO_FRAME_CONVERTER_H
#define ORVTTS_CORE_AUDIO_FRAME_CONVERTER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "audio/resampled_start.h"
#include "audio/resampler.h"
#include "status.h"

namespace orvtts {

class FrameConverter {
 public:
  FrameConverter(int outRate, int channels) : outRate_(outRate), channels_(channels) {}
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  int channels() const { return channels_; }

  // Converts count samples taken at sourceRate. *frames is the interleaved
  // result until the next call: the samples themselves where nothing needs
  // changing, so the common case copies nothing.
  Status Convert(const int16_t* samples, size_t count, int sourceRate, std::span<const int16_t>* frames);
  // Convert, given start, the samples' resampling ahead (or null): where they
  // would begin a fresh signal through a resampler at start's rates, the
  // converter takes start's resampler over (and, where start ended the
  // signal ahead, its tail and input) and hands out start's samples instead.
  Status Convert(const int16_t* samples, size_t count, int sourceRate, ResampledStart* start,
                 std::span<const int16_t>* frames);
  // *frames is what the resampler still holds; the next Convert starts a
  // fresh signal.
  Status Drain(std::span<const int16_t>* frames);

 private:
  // Appends mono samples to converted_ in the destination's channel layout.
  void LayOut(const int16_t* samples, size_t count);
  // Appends the resampler's tail to converted_ and lets the resampler go.
  Status DrainResampler();
  // A signal ended ahead goes on: a fresh resampler is given what the ended
  // one was, so that it stands where that one stood before draining.
  Status ResumeEndedSignal();

  int outRate_;
  int channels_;
  std::unique_ptr<Resampler> resampler_;  // null while the source rate is the destination's
  bool endedAhead_ = false;               // resampler_ was drained ahead: endedTail_ is its tail
  std::vector<int16_t> endedTail_;
  std::vector<int16_t> endedInput_;       // what was given to resampler_
  std::vector<int16_t> mono_;              // resampler output awaiting the channel layout
  std::vector<int16_t> converted_;         // the frames handed out
};

}  // namespace orvtts

#endif
