// FrameConverter: turns the synthesiser's mono samples, at whatever rate they
// come, into interleaved frames at the destination's rate and channel count.
#ifndef ORVTTS_CORE_FRAME_CONVERTER_H
#define ORVTTS_CORE_FRAME_CONVERTER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "resampler.h"
#include "status.h"

namespace orvtts {

class FrameConverter {
 public:
  FrameConverter(int outRate, int channels) : outRate_(outRate), channels_(channels) {}
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  int channels() const { return channels_; }

  // Appends the frames for count samples taken at sourceRate to frames.
  Status Convert(const int16_t* samples, size_t count, int sourceRate, std::vector<int16_t>* frames);
  // Appends the frames the resampler still holds; the next Convert starts a
  // fresh signal.
  Status Drain(std::vector<int16_t>* frames);

 private:
  // Appends mono samples to frames in the destination's channel layout.
  void LayOut(const int16_t* samples, size_t count, std::vector<int16_t>* frames) const;
  // Moves what the resampler gave into mono_ to frames.
  void LayOutResampled(std::vector<int16_t>* frames);

  int outRate_;
  int channels_;
  std::unique_ptr<Resampler> resampler_;  // null while the source rate is the destination's
  std::vector<int16_t> mono_;              // resampler output awaiting the channel layout
};

}  // namespace orvtts

#endif
