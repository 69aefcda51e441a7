// FixedRandomSequence: while alive, rand() draws from a sequence of our own
// that starts afresh every time. Both backends call rand() while they speak
// (noise in the excitation); a fresh sequence makes the same text give the
// same samples, and the caller's own sequence is left where it was.
#ifndef ORVTTS_CORE_FIXED_RANDOM_SEQUENCE_H
#define ORVTTS_CORE_FIXED_RANDOM_SEQUENCE_H

namespace orvtts {

class FixedRandomSequence {
 public:
  FixedRandomSequence();
  ~FixedRandomSequence();
  FixedRandomSequence(const FixedRandomSequence&) = delete;
  FixedRandomSequence& operator=(const FixedRandomSequence&) = delete;

 private:
  char state_[128];
  char* saved_;
};

}  // namespace orvtts

#endif
