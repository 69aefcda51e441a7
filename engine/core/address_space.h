// What a worker thread costs in address space, and how much of it the
// process may still take under an address space limit (ulimit -v).
#ifndef ORVTTS_CORE_ADDRESS_SPACE_H
#define ORVTTS_CORE_ADDRESS_SPACE_H

#include <cstddef>

namespace orvtts {

// The address space the process may still map, to the MiB, or SIZE_MAX
// where RLIMIT_AS leaves it unlimited. Found by mapping, not from /proc.
size_t FreeAddressSpace();

// Whether bytes more fit in the address space left: always, without a limit.
bool AddressSpaceHolds(size_t bytes);

// A new thread's stack.
size_t NewThreadStackBytes();

// A new thread's stack and the malloc arena its first allocation reserves.
size_t NewThreadAddressSpace();

}  // namespace orvtts

#endif
