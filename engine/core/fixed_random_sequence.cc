#include "fixed_random_sequence.h"

#include <cstdlib>

namespace orvtts {

// glibc's rand() is random(); initstate switches it to our state array and
// returns the caller's, which setstate puts back.
FixedRandomSequence::FixedRandomSequence() : saved_(initstate(1, state_, sizeof state_)) {}

FixedRandomSequence::~FixedRandomSequence() {
  if (saved_ != nullptr) setstate(saved_);
}

}  // namespace orvtts
