#include "voices/fixed_random_sequence.h"

#include <dlfcn.h>

#include <cstring>

namespace orvtts {
namespace {

void Seed(RandomSequence* sequence, unsigned int seed) {
  // initstate_r reads the previous state pointer: it must start zeroed.
  std::memset(sequence, 0, sizeof *sequence);
  initstate_r(seed, sequence->state, sizeof sequence->state, &sequence->data);
}

// The thread's own sequence, seeded with 1 on first use as the C library's is.
RandomSequence* ThreadsOwnSequence() {
  thread_local RandomSequence own;
  thread_local bool seeded = false;
  if (!seeded) {
    Seed(&own, 1);
    seeded = true;
  }
  return &own;
}

// The sequence rand() draws from in this thread: a FixedRandomSequence's
// while one is alive.
thread_local RandomSequence* current = nullptr;

RandomSequence* CurrentSequence() { return current != nullptr ? current : ThreadsOwnSequence(); }

}  // namespace

FixedRandomSequence::FixedRandomSequence() : saved_(current) {
  Seed(&sequence_, 1);
  current = &sequence_;
  // glibc's rand() is random(); initstate switches it to our state array and
  // returns the caller's, which setstate puts back.
  if (!RandomSequencePerThread()) savedSharedState_ = initstate(1, sharedState_, sizeof sharedState_);
}

FixedRandomSequence::~FixedRandomSequence() {
  if (savedSharedState_ != nullptr) setstate(savedSharedState_);
  current = saved_;
}

}  // namespace orvtts

extern "C" {

__attribute__((visibility("default"))) int rand() noexcept {
  int32_t value = 0;
  random_r(&orvtts::CurrentSequence()->data, &value);
  return value;
}

__attribute__((visibility("default"))) void srand(unsigned int seed) noexcept {
  orvtts::Seed(orvtts::CurrentSequence(), seed);
}

// Our rand() by an address that no other definition can take over.
static int OwnRand() noexcept __attribute__((alias("rand")));

}  // extern "C"

namespace orvtts {

bool RandomSequencePerThread() {
  static const bool bound = dlsym(RTLD_DEFAULT, "rand") == reinterpret_cast<void*>(&OwnRand);
  return bound;
}

}  // namespace orvtts
