/*
 * Compares FreeAddressSpace with what mmap really grants, with and without a limit on the address
 * space. The limited case runs in a child process, so the limit does not touch the other tests.
 */
#include "address_space.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

namespace orvtts {
namespace {

// PROT_NONE and MAP_NORESERVE claim addresses without needing memory behind them, so several GiB
// can be tried. Unmapping at once keeps one probe from shrinking the next.
bool Maps(size_t bytes) {
  void* mapped = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return false;
  munmap(mapped, bytes);
  return true;
}

TEST(AddressSpace, UnlimitedWithoutALimit) {
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
  if (limit.rlim_cur != RLIM_INFINITY) GTEST_SKIP() << "the tests run under an address space limit";
  EXPECT_EQ(FreeAddressSpace(), SIZE_MAX);
}

// Under a limit, what is free maps and 2 MiB more does not.
TEST(AddressSpace, FreeIsWhatStillMapsUnderALimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer runtime reserves terabytes of address space: no address space limit can be set";
#endif
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit = {rlim_t{8} << 30, rlim_t{8} << 30};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    const size_t free = FreeAddressSpace();
    const bool right = free < limit.rlim_cur && free > (rlim_t{7} << 30) && Maps(free) && !Maps(free + (2 << 20));
    // _exit keeps the child from returning into the test runner. Status 1 means a wrong answer, 2
    // that the limit could not be set.
    _exit(right ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace orvtts
