/*
 * Samples already at the output rate are laid out directly; others pass through a resampler kept
 * between calls, so that a signal may come in chunks. With one channel the resampler appends
 * straight to frames; with more it fills mono_, which is then copied out and emptied. What the
 * resampler still holds comes out in Drain, which Convert runs itself when the source rate
 * changes.
 */
#include "frame_converter.h"

#include <utility>

namespace orvtts {

FrameConverter::~FrameConverter() { ReleaseResampler(std::move(resampler_)); }

void FrameConverter::LayOut(const int16_t* samples, size_t count, std::vector<int16_t>* frames) const {
  if (channels_ == 1) {
    frames->insert(frames->end(), samples, samples + count);
    return;
  }
  size_t start = frames->size();
  // The write pointer is taken after the resize, which may move the buffer. With two channels,
  // samples 5 and 7 append 5 5 7 7.
  frames->resize(start + count * channels_);
  int16_t* frame = frames->data() + start;
  for (size_t i = 0; i < count; ++i) {
    for (int c = 0; c < channels_; ++c) *frame++ = samples[i];
  }
}

void FrameConverter::LayOutResampled(std::vector<int16_t>* frames) {
  LayOut(mono_.data(), mono_.size(), frames);
  mono_.clear();
}

Status FrameConverter::Convert(const int16_t* samples, size_t count, int sourceRate,
                               std::vector<int16_t>* frames) {
  if (sourceRate <= 0) {
    return Status::Fail(ErrorCode::Resample, "cannot resample from " + std::to_string(sourceRate) + " Hz");
  }
  if (resampler_ && resampler_->inRate() != sourceRate) {
    // A new voice at another rate: finish the old signal before the new one.
    Status drained = Drain(frames);
    // Released even when draining failed, so that the next Convert does not continue the old
    // signal.
    ReleaseResampler(std::move(resampler_));
    if (!drained.ok()) return drained;
  }
  if (sourceRate == outRate_) {
    LayOut(samples, count, frames);
    return Status::Ok();
  }
  if (!resampler_) {
    Status acquired = AcquireResampler(sourceRate, outRate_, &resampler_);
    if (!acquired.ok()) return acquired;
  }
  if (channels_ == 1) return resampler_->Process(samples, count, frames);
  Status processed = resampler_->Process(samples, count, &mono_);
  if (processed.ok()) LayOutResampled(frames);
  return processed;
}

Status FrameConverter::Drain(std::vector<int16_t>* frames) {
  if (!resampler_) return Status::Ok();
  if (channels_ == 1) return resampler_->Flush(frames);
  Status flushed = resampler_->Flush(&mono_);
  if (flushed.ok()) LayOutResampled(frames);
  return flushed;
}

}  // namespace orvtts
