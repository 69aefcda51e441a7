#include "audio/temporary_file_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

namespace orvtts {
namespace {

// A destination being replaced can briefly overlap the next one, and
// several threads may write files at once.
constexpr int kSlots = 16;
// Every signal whose default action ends the process, but SIGKILL, which
// cannot be caught; the real-time signals come on top.
constexpr int kStandardSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
                                    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM,   SIGSTKFLT,
                                    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,    SIGSYS};
constexpr int kMaxSignal = NSIG - 1;

// Read by the handler, so plain static storage: no allocation, no locks.
char coveredPaths[kSlots][PATH_MAX];
volatile sig_atomic_t covered[kSlots];
struct sigaction previousActions[kMaxSignal + 1];
bool installed[kMaxSignal + 1];

// Guards the slots' allocation and the handlers' installation, never taken
// by the handler.
std::mutex coverage;
int coveredCount = 0;

bool EndsTheProcess(int signal) {
  for (int standard : kStandardSignals) {
    if (standard == signal) return true;
  }
  return signal >= SIGRTMIN && signal <= SIGRTMAX;
}

extern "C" void RemoveCoveredFilesAndRaise(int signal) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (covered[slot]) ::unlink(coveredPaths[slot]);
  }
  if (signal > 0 && signal <= kMaxSignal) ::sigaction(signal, &previousActions[signal], nullptr);
  // Delivered once the handler returns, with the previous disposition.
  ::raise(signal);
}

void InstallHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RemoveCoveredFilesAndRaise;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);
  for (int signal = 1; signal <= kMaxSignal; ++signal) {
    installed[signal] = false;
    if (!EndsTheProcess(signal) || ::sigaction(signal, nullptr, &previousActions[signal]) != 0) continue;
    // Someone chose to ignore it (nohup, a background job): so be it.
    if (!(previousActions[signal].sa_flags & SA_SIGINFO) && previousActions[signal].sa_handler == SIG_IGN) continue;
    installed[signal] = ::sigaction(signal, &action, nullptr) == 0;
  }
}

void RestoreHandlers() {
  for (int signal = 1; signal <= kMaxSignal; ++signal) {
    if (installed[signal]) ::sigaction(signal, &previousActions[signal], nullptr);
    installed[signal] = false;
  }
}

}  // namespace

TemporaryFileCleanup::TemporaryFileCleanup(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  std::lock_guard<std::mutex> lock(coverage);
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
  std::lock_guard<std::mutex> lock(coverage);
  covered[slot_] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot_ = -1;
  if (--coveredCount == 0) RestoreHandlers();
}

}  // namespace orvtts
