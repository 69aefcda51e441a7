// Resampler: streaming conversion of mono 16-bit samples from one rate to
// another with libsoxr (high quality, no dither, so the same samples always
// give the same output). Resamplers are pooled per rate pair because building
// the filter costs more than resampling a short message.
#ifndef ORVTTS_CORE_AUDIO_RESAMPLER_H
#define ORVTTS_CORE_AUDIO_RESAMPLER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "status.h"

struct soxr;

namespace orvtts {

class Resampler {
 public:
  // Takes over state, a soxr resampler from inRate to outRate.
  Resampler(soxr* state, int inRate, int outRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  int inRate() const { return inRate_; }
  int outRate() const { return outRate_; }

  // Appends the output for count more input samples to out.
  Status Process(const int16_t* samples, size_t count, std::vector<int16_t>* out);
  // Appends what the filter still holds to out: the signal has ended, and
  // the resampler takes no more until it is given back to the pool.
  Status Flush(std::vector<int16_t>* out);

 private:
  friend Status AcquireResampler(int, int, std::unique_ptr<Resampler>*);
  // Returns the resampler to its freshly created state.
  bool Clear();
  Status Failure(const char* reason) const;
  // Room for samples output samples, zeroed only when it grows.
  int16_t* Room(size_t samples);

  soxr* state_;
  int inRate_;
  int outRate_;
  bool fresh_ = true;  // nothing taken since creation or the last Clear
  std::vector<int16_t> room_;  // what soxr writes into
  // Just under 4 KB of floats: the C library copies blocks that size without
  // the string instruction that instruction profiles count byte by byte.
  static constexpr size_t kInputBlock = 1000;
  float input_[kInputBlock];  // a block of the input as floats, for soxr to read
};

// Takes an idle resampler for the rate pair from the process-wide pool, or
// makes a new one: fresh either way.
Status AcquireResampler(int inRate, int outRate, std::unique_ptr<Resampler>* resampler);

// Gives a resampler back to the pool, whatever its state; it is cleared when
// taken again, in the thread that takes it.
void ReleaseResampler(std::unique_ptr<Resampler> resampler);

}  // namespace orvtts

#endif
