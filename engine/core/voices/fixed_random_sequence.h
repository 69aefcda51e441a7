// FixedRandomSequence: while alive, rand() in this thread draws from a
// sequence of our own that starts afresh every time. The backends call rand()
// while they speak (noise in the excitation); a fresh sequence makes the same
// text give the same samples, and the caller's own sequence is left where it
// was.
//
// The engine library defines rand() and srand() itself, over one sequence per
// thread, and exports them, so the backend libraries bind to them rather than
// to the C library's single sequence for the whole process: two messages
// spoken at once in two threads then never draw from each other's numbers.
#ifndef ORVTTS_CORE_VOICES_FIXED_RANDOM_SEQUENCE_H
#define ORVTTS_CORE_VOICES_FIXED_RANDOM_SEQUENCE_H

#include <stdlib.h>

namespace orvtts {

// A sequence of rand(), as the C library draws it (random_r).
struct RandomSequence {
  random_data data;
  char state[128];
};

class FixedRandomSequence {
 public:
  FixedRandomSequence();
  ~FixedRandomSequence();
  FixedRandomSequence(const FixedRandomSequence&) = delete;
  FixedRandomSequence& operator=(const FixedRandomSequence&) = delete;

 private:
  RandomSequence sequence_;
  RandomSequence* saved_;
  // Where our rand() is not the one bound: the C library's sequence, switched
  // to sharedState_ and back.
  char sharedState_[128];
  char* savedSharedState_ = nullptr;
};

// Whether the process's rand() is ours (not so where the engine was loaded
// after the C library into a scope of its own, as dlopen with RTLD_LOCAL
// may): only then may backends that draw from it speak in several threads.
bool RandomSequencePerThread();

}  // namespace orvtts

#endif
