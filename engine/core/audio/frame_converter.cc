/*
 * Turns mono samples into interleaved frames at the output rate, keeping one resampler across
 * calls so that a signal cut into pieces stays continuous. Convert drains the old resampler first
 * if the source rate changed, then passes the samples through, repeats them for each channel or
 * resamples them. A resampler taken over from a ResampledStart may already be drained: its tail
 * and input are then kept until a later call shows whether the signal ends there or goes on.
 */
#include "audio/frame_converter.h"

#include <string>
#include <utility>

namespace orvtts {

FrameConverter::~FrameConverter() { ReleaseResampler(std::move(resampler_)); }

void FrameConverter::LayOut(const int16_t* samples, size_t count) {
  if (channels_ == 1) {
    converted_.insert(converted_.end(), samples, samples + count);
    return;
  }
  size_t start = converted_.size();
  // Earlier frames stay in place, since converted_ may already hold the tail of a signal just
  // drained. With two channels, the samples 5 and 7 add 5, 5, 7, 7.
  converted_.resize(start + count * channels_);
  int16_t* frame = converted_.data() + start;
  for (size_t i = 0; i < count; ++i) {
    for (int c = 0; c < channels_; ++c) *frame++ = samples[i];
  }
}

Status FrameConverter::DrainResampler() {
  Status flushed;
  // This tail was drained beforehand, so the kept copy is laid out and the resampler is not
  // flushed a second time.
  if (endedAhead_) {
    LayOut(endedTail_.data(), endedTail_.size());
    endedAhead_ = false;
    std::vector<int16_t>().swap(endedTail_);
    std::vector<int16_t>().swap(endedInput_);
  } else if (channels_ == 1) {
    flushed = resampler_->Flush(&converted_);
  } else {
    flushed = resampler_->Flush(&mono_);
    LayOut(mono_.data(), mono_.size());
    mono_.clear();
  }
  ReleaseResampler(std::move(resampler_));
  return flushed;
}

Status FrameConverter::ResumeEndedSignal() {
  const int inRate = resampler_->inRate();
  ReleaseResampler(std::move(resampler_));
  endedAhead_ = false;
  std::vector<int16_t>().swap(endedTail_);
  Status status = AcquireResampler(inRate, outRate_, &resampler_);
  std::vector<int16_t> given;  // handed out already
  // The replay is only for the state it leaves in the new resampler, from which the next samples
  // continue.
  if (status.ok()) status = resampler_->Process(endedInput_.data(), endedInput_.size(), &given);
  std::vector<int16_t>().swap(endedInput_);
  return status;
}

Status FrameConverter::Convert(const int16_t* samples, size_t count, int sourceRate,
                               std::span<const int16_t>* frames) {
  converted_.clear();
  *frames = {};
  if (sourceRate <= 0) {
    return Status::Fail(ErrorCode::Resample, "cannot resample from " + std::to_string(sourceRate) + " Hz");
  }
  if (resampler_ && resampler_->inRate() != sourceRate) {
    // A voice at another rate: the old signal ends before the new one starts.
    Status drained = DrainResampler();
    if (!drained.ok()) return drained;
  }
  if (sourceRate == outRate_) {
    // A tail left by the drain above must precede these samples in the same span, so even mono
    // input at the output rate is copied then.
    if (channels_ == 1 && converted_.empty()) {
      *frames = {samples, count};
      return Status::Ok();
    }
    LayOut(samples, count);
  } else {
    if (!resampler_) {
      Status acquired = AcquireResampler(sourceRate, outRate_, &resampler_);
      if (!acquired.ok()) return acquired;
    } else if (endedAhead_) {
      Status resumed = ResumeEndedSignal();
      if (!resumed.ok()) return resumed;
    }
    std::vector<int16_t>* target = channels_ == 1 ? &converted_ : &mono_;
    Status processed = resampler_->Process(samples, count, target);
    if (!processed.ok()) return processed;
    if (channels_ != 1) {
      LayOut(mono_.data(), mono_.size());
      mono_.clear();
    }
  }
  *frames = converted_;
  return Status::Ok();
}

Status FrameConverter::Convert(const int16_t* samples, size_t count, int sourceRate, ResampledStart* start,
                               std::span<const int16_t>* frames) {
  // A resampler in use holds the end of the signal before: the samples go on
  // from there, or end it first if their rate is another.
  if (resampler_ || start == nullptr || !start->resampler || start->resampler->inRate() != sourceRate ||
      start->resampler->outRate() != outRate_) {
    return Convert(samples, count, sourceRate, frames);
  }
  resampler_ = std::move(start->resampler);
  if (start->ended) {
    endedAhead_ = true;
    endedTail_ = std::move(start->tail);
    // An empty input stands for samples themselves, copied here because a later Convert may replay
    // them.
    endedInput_ = start->input.empty() ? std::vector<int16_t>(samples, samples + count) : std::move(start->input);
  }
  converted_.clear();
  if (channels_ == 1) {
    *frames = start->samples;
    return Status::Ok();
  }
  LayOut(start->samples.data(), start->samples.size());
  *frames = converted_;
  return Status::Ok();
}

Status FrameConverter::Drain(std::span<const int16_t>* frames) {
  converted_.clear();
  *frames = {};
  if (!resampler_) return Status::Ok();
  Status drained = DrainResampler();
  if (drained.ok()) *frames = converted_;
  return drained;
}

}  // namespace orvtts
