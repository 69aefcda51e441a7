// GuardedCall: runs one engine operation behind a C interface, where no C++
// exception may pass.
#ifndef ORVTTS_CORE_GUARDED_CALL_H
#define ORVTTS_CORE_GUARDED_CALL_H

#include <new>

#include "status.h"

namespace orvtts {

template <typename Operation>
Status GuardedCall(Operation&& operation) {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    return Status::Fail(ErrorCode::NoMemory, "out of memory");
  } catch (...) {
    return Status::Fail(ErrorCode::Synthesis, "internal error in the speech engine");
  }
}

// Runs an operation that is only a hint, whose failure (out of memory) is
// dropped: what it would have done is done later anyway, the slow way.
template <typename Operation>
void GuardedHint(Operation&& operation) {
  try {
    operation();
  } catch (...) {
  }
}

}  // namespace orvtts

#endif
