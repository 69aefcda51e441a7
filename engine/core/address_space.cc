#include "address_space.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdint>

namespace orvtts {
namespace {

constexpr size_t kMiB = 1024 * 1024;

// glibc reserves 64 MiB of address space for every further malloc arena
// (HEAP_MAX_SIZE on 64-bit systems), and a new thread's first allocation
// makes one as long as there are fewer arenas than eight per core.
constexpr size_t kArenaBytes = 64 * kMiB;

bool Maps(size_t bytes) {
  void* mapped = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return false;
  munmap(mapped, bytes);
  return true;
}

}  // namespace

size_t FreeAddressSpace() {
  rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  // The limit counts every mapping, whatever its protection: the largest
  // mapping that fits is what is left.
  size_t fits = 0;
  size_t fails = static_cast<size_t>(limit.rlim_cur) + kMiB;
  while (fails - fits > kMiB) {
    const size_t tried = (fits + (fails - fits) / 2) / kMiB * kMiB;
    if (tried == fits) break;
    if (Maps(tried)) {
      fits = tried;
    } else {
      fails = tried;
    }
  }
  return fits;
}

bool AddressSpaceHolds(size_t bytes) {
  const size_t free = FreeAddressSpace();
  return free == SIZE_MAX || free >= bytes;
}

size_t NewThreadStackBytes() {
  size_t stack = 8 * kMiB;
  pthread_attr_t defaults;
  if (pthread_getattr_default_np(&defaults) == 0) {
    pthread_attr_getstacksize(&defaults, &stack);
    pthread_attr_destroy(&defaults);
  }
  return stack;
}

size_t NewThreadAddressSpace() { return NewThreadStackBytes() + kArenaBytes; }

}  // namespace orvtts
