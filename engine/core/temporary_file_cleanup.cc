#include "temporary_file_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <utility>

namespace orvtts {
namespace {

// A destination being replaced can briefly overlap the next one.
constexpr int kSlots = 8;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kSignalCount = std::size(kSignals);

// Read by the handler, so plain static storage: no allocation, no locks.
char coveredPaths[kSlots][PATH_MAX];
volatile sig_atomic_t covered[kSlots];
int coveredCount = 0;
struct sigaction previousActions[kSignalCount];
bool installed[kSignalCount];

extern "C" void RemoveCoveredFilesAndRaise(int signal) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (covered[slot]) ::unlink(coveredPaths[slot]);
  }
  for (size_t k = 0; k < kSignalCount; ++k) {
    if (kSignals[k] == signal) ::sigaction(signal, &previousActions[k], nullptr);
  }
  // Delivered once the handler returns, with the previous disposition.
  ::raise(signal);
}

void InstallHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RemoveCoveredFilesAndRaise;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (size_t k = 0; k < kSignalCount; ++k) {
    installed[k] = false;
    if (::sigaction(kSignals[k], nullptr, &previousActions[k]) != 0) continue;
    // Someone chose to ignore it (nohup, a background job): so be it.
    if (!(previousActions[k].sa_flags & SA_SIGINFO) && previousActions[k].sa_handler == SIG_IGN) continue;
    installed[k] = ::sigaction(kSignals[k], &action, nullptr) == 0;
  }
}

void RestoreHandlers() {
  for (size_t k = 0; k < kSignalCount; ++k) {
    if (installed[k]) ::sigaction(kSignals[k], &previousActions[k], nullptr);
    installed[k] = false;
  }
}

}  // namespace

TemporaryFileCleanup::TemporaryFileCleanup(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  int slot = 0;
  while (slot < kSlots && covered[slot]) ++slot;
  if (slot == kSlots) return;  // left uncovered rather than failing the output
  if (coveredCount++ == 0) InstallHandlers();
  std::memcpy(coveredPaths[slot], path.c_str(), path.size() + 1);
  // The path is complete before the handler may look at it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  covered[slot] = 1;
  slot_ = slot;
}

TemporaryFileCleanup::TemporaryFileCleanup(TemporaryFileCleanup&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

TemporaryFileCleanup& TemporaryFileCleanup::operator=(TemporaryFileCleanup&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void TemporaryFileCleanup::Release() {
  if (slot_ < 0) return;
  covered[slot_] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot_ = -1;
  if (--coveredCount == 0) RestoreHandlers();
}

}  // namespace orvtts
