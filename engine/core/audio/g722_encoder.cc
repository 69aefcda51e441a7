// G.722 at 64 kbit/s through spandsp: headerless, one byte for each pair of
// 16 kHz samples, as the telephony servers read it.
// spandsp's headers take the fixed-width integer types as given.
#include <cstdint>
#include <spandsp/telephony.h>
#include <spandsp/g722.h>

#include <memory>
#include <optional>
#include <vector>

#include "audio/sample_encoder.h"

namespace orvtts {

namespace {

struct StateDeleter {
  void operator()(g722_encode_state_t* state) const { g722_encode_free(state); }
};

class G722Encoder : public SampleEncoder {
 public:
  explicit G722Encoder(BufferedFile* file) : file_(file), state_(g722_encode_init(nullptr, 64000, 0)) {}

  bool Write(std::span<const int16_t> samples) override;
  bool Finish() override;

 private:
  // Codes whole pairs of samples; an odd one waits for its partner.
  bool EncodePairs(std::span<const int16_t> samples);

  BufferedFile* file_;
  std::unique_ptr<g722_encode_state_t, StateDeleter> state_;
  std::optional<int16_t> waiting_;
  std::vector<int16_t> pairs_;
  std::vector<uint8_t> coded_;
};

bool G722Encoder::EncodePairs(std::span<const int16_t> samples) {
  if (!state_) return Fail("cannot start the G.722 encoder");
  pairs_.clear();
  if (waiting_) pairs_.push_back(*waiting_);
  waiting_.reset();
  pairs_.insert(pairs_.end(), samples.begin(), samples.end());
  if (pairs_.size() % 2 != 0) {
    waiting_ = pairs_.back();
    pairs_.pop_back();
  }
  if (pairs_.empty()) return true;
  coded_.resize(pairs_.size() / 2);
  int size = g722_encode(state_.get(), coded_.data(), pairs_.data(), static_cast<int>(pairs_.size()));
  return file_->Write(coded_.data(), static_cast<size_t>(size)) == static_cast<size_t>(size);
}

bool G722Encoder::Write(std::span<const int16_t> samples) { return EncodePairs(samples); }

// A last odd sample is completed with silence.
bool G722Encoder::Finish() {
  if (!waiting_) return EncodePairs({});
  const int16_t silence[] = {0};
  return EncodePairs(silence);
}

}  // namespace

std::unique_ptr<SampleEncoder> NewG722Encoder(BufferedFile* file) { return std::make_unique<G722Encoder>(file); }

}  // namespace orvtts
