#include "audio/resampler.h"

#include <soxr.h>

#include <algorithm>
#include <mutex>

namespace orvtts {

namespace {

// Enough idle resamplers for the workers that resample messages and a few
// outputs at once, without hoarding memory.
constexpr size_t kIdleLimit = 32;

// Room for the filter's fluctuating output around the exact rate ratio.
constexpr size_t kOutputSlack = 64;

// Output samples made per call at most: a long piece is resampled in turns
// rather than held twice over.
constexpr size_t kMaxRoom = 64 * 1024;

struct ResamplerPool {
  std::mutex mutex;
  std::vector<std::unique_ptr<Resampler>> idle;
};

// Sixteen at a time and unaliased, the compiler turns them with vector
// instructions.
__attribute__((always_inline)) inline void ConvertToFloats(const int16_t* __restrict samples, size_t count,
                                                           float* __restrict floats) {
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    for (size_t j = 0; j < 16; ++j) floats[i + j] = samples[i + j];
  }
  for (; i < count; ++i) floats[i] = samples[i];
}

#if defined(__x86_64__)
// AVX2 widens and converts eight samples an instruction each, where SSE2
// needs unpacking and shifts; every 16-bit value is exactly a float either way.
__attribute__((target("avx2"))) void ConvertToFloatsWithAvx2(const int16_t* __restrict samples, size_t count,
                                                             float* __restrict floats) {
  ConvertToFloats(samples, count, floats);
}
#endif

void ToFloats(const int16_t* samples, size_t count, float* floats) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return ConvertToFloatsWithAvx2(samples, count, floats);
#endif
  ConvertToFloats(samples, count, floats);
}

ResamplerPool& Pool() {
  // Never destroyed: outputs held by static objects give their resamplers
  // back during exit, possibly after a function-local static would be gone.
  static ResamplerPool& pool = *new ResamplerPool;
  return pool;
}

}  // namespace

Resampler::Resampler(soxr* state, int inRate, int outRate)
    : state_(state), inRate_(inRate), outRate_(outRate) {}

Resampler::~Resampler() { soxr_delete(state_); }

Status Resampler::Failure(const char* reason) const {
  return Status::Fail(ErrorCode::Resample, "cannot resample from " + std::to_string(inRate_) +
                                               " Hz to " + std::to_string(outRate_) +
                                               " Hz: " + reason);
}

int16_t* Resampler::Room(size_t samples) {
  if (room_.size() < samples) room_.resize(samples);
  return room_.data();
}

// soxr writes into room_, kept from message to message, and what it wrote is
// appended to out: growing out for soxr to write into would zero it first.
// soxr turns 16-bit input into floats one sample at a time; it takes floats
// as they are, and every 16-bit value is exactly a float, so the samples are
// turned here in blocks that the compiler vectorizes.
Status Resampler::Process(const int16_t* samples, size_t count, std::vector<int16_t>* out) {
  if (count > 0) fresh_ = false;
  for (size_t start = 0; start < count; start += kInputBlock) {
    size_t block = std::min(count - start, kInputBlock);
    ToFloats(samples + start, block, input_);
    size_t consumed = 0;
    while (consumed < block) {
      size_t left = block - consumed;
      size_t room = std::min(static_cast<size_t>(static_cast<uint64_t>(left) * outRate_ / inRate_) + kOutputSlack,
                             kMaxRoom);
      int16_t* target = Room(room);
      size_t taken = 0;
      size_t produced = 0;
      soxr_error_t error = soxr_process(state_, input_ + consumed, left, &taken, target, room, &produced);
      if (error != nullptr) return Failure(error);
      consumed += taken;
      out->insert(out->end(), target, target + produced);
    }
  }
  return Status::Ok();
}

Status Resampler::Flush(std::vector<int16_t>* out) {
  fresh_ = false;  // once told the input has ended, soxr takes no more until cleared
  for (;;) {
    size_t room = static_cast<size_t>(outRate_ / 10) + kOutputSlack;
    int16_t* target = Room(room);
    size_t produced = 0;
    soxr_error_t error = soxr_process(state_, nullptr, 0, nullptr, target, room, &produced);
    if (error != nullptr) return Failure(error);
    out->insert(out->end(), target, target + produced);
    if (produced == 0) break;
  }
  return Status::Ok();
}

// Clearing sets the filter up anew, which costs about a fifth of resampling a
// short message: a resampler that is fresh already is left as it is, and the
// others are cleared by whoever takes them next, so that the thread that
// writes the files in order leaves that to the workers that resample ahead.
bool Resampler::Clear() {
  if (fresh_) return true;
  if (soxr_clear(state_) != nullptr) return false;
  fresh_ = true;
  return true;
}

Status AcquireResampler(int inRate, int outRate, std::unique_ptr<Resampler>* resampler) {
  std::unique_ptr<Resampler> idle;
  {
    ResamplerPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    auto found = std::find_if(pool.idle.begin(), pool.idle.end(), [&](const auto& candidate) {
      return candidate->inRate() == inRate && candidate->outRate() == outRate;
    });
    if (found != pool.idle.end()) {
      idle = std::move(*found);
      pool.idle.erase(found);
    }
  }
  // One that cannot be cleared gives way to a new one.
  if (idle != nullptr && idle->Clear()) {
    *resampler = std::move(idle);
    return Status::Ok();
  }
  soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
  io.flags |= SOXR_NO_DITHER;  // dither is random noise: it would make output differ run to run
  // Floats are taken at full scale 1 for 16-bit output at 32768: the samples
  // given as floats at 16-bit scale keep their level.
  io.scale = 1.0 / 32768;
  soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_t state = soxr_create(inRate, outRate, 1, &error, &io, &quality, &runtime);
  if (state == nullptr || error != nullptr) {
    soxr_delete(state);
    return Status::Fail(ErrorCode::Resample,
                        "cannot resample from " + std::to_string(inRate) + " Hz to " +
                            std::to_string(outRate) + " Hz: " + (error ? error : "no resampler"));
  }
  *resampler = std::make_unique<Resampler>(state, inRate, outRate);
  return Status::Ok();
}

void ReleaseResampler(std::unique_ptr<Resampler> resampler) {
  if (!resampler) return;
  ResamplerPool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (pool.idle.size() >= kIdleLimit) pool.idle.erase(pool.idle.begin());
  pool.idle.push_back(std::move(resampler));
}

}  // namespace orvtts
